// The sizes of the game's artwork, in design points (one point is one pixel of the generated images).
// The asset generator draws every picture at these sizes and the screens lay themselves out with the same
// constants, so that art and layout always agree. Header-only and free of dependencies on purpose: the
// generator (tools/assetgen) includes it as well as the game.
#pragma once

#include <cstddef>
#include <string_view>

namespace ArtSizes {

struct ArtSize {
    const char* name; // base name: the frame or file name without ".png" and without a button-state suffix;
                      // a trailing '*' matches every name that starts with the text before it
    int width;
    int height;
};

// --- Cards ---
constexpr int CARD_WIDTH = 360; // "c_%03d.png", "c_%03d_lose.png"
constexpr int CARD_HEIGHT = 500;
constexpr int STICKER_WIDTH = 300; // "Game/game/card/sticker/s_%03d.png", "s_%03d_lose.png", "s_txt.png"
constexpr int STICKER_HEIGHT = 400;
constexpr int CARD_ICON_SIZE = 80; // "icon_%03d.png"
// The text plate of "s_txt.png" (same size as the sticker, transparent elsewhere): the description label's box,
// as an offset of its centre from the sticker's centre (y upwards) and its size.
constexpr int STICKER_TEXT_CENTER_X = 0;
constexpr int STICKER_TEXT_CENTER_Y = -140;
constexpr int STICKER_TEXT_WIDTH = 260;
constexpr int STICKER_TEXT_HEIGHT = 84;

// --- Screen-covering images ---
constexpr int FULL_SCREEN_WIDTH = 960; // wider than 640 so that tablets (design width up to 960) are covered
constexpr int FULL_SCREEN_HEIGHT = 1136;
constexpr int DIMMER_HEIGHT = 1280; // "Game/UI/bg_black.png" and the opaque popup backgrounds
constexpr int DIMMER_ALPHA = 160;   // opacity (0..255) carried by "Game/UI/bg_black.png" itself

// --- Bars ---
constexpr int HEADER_HEIGHT = 104; // "bg_header.png", "bg_battle_header.png", "bg_friend_header.png"
constexpr int FOOTER_BUTTON_WIDTH = 150;
constexpr int FOOTER_BUTTON_HEIGHT = 120;

// --- Digit strips "Game/UI/number/num_price_*.png" ---
constexpr int DIGIT_CELL_WIDTH = 24;
constexpr int DIGIT_CELL_HEIGHT = 28;
constexpr int DIGIT_FIRST_CHAR = 44; // ','
constexpr int DIGIT_CHAR_COUNT = 14; // ',' '-' '.' '/' '0'..'9'

// Every picture, in lookup order (the first matching row wins).
inline constexpr ArtSize TABLE[] = {
    // cards and their effects
    {"c_*", CARD_WIDTH, CARD_HEIGHT},
    {"s_txt", STICKER_WIDTH, STICKER_HEIGHT},
    {"s_*", STICKER_WIDTH, STICKER_HEIGHT},
    {"icon_0*", CARD_ICON_SIZE, CARD_ICON_SIZE},
    {"icon_1*", CARD_ICON_SIZE, CARD_ICON_SIZE},
    {"card_unknown", 106, 148},
    {"icon_dead", 126, 175},
    {"icon_select_blank", 126, 175},
    {"icon_select", CARD_WIDTH, CARD_HEIGHT},
    {"skill_effect_*", 160, 160},
    {"bg_summon_effect_*", 384, 384},
    {"summon_effect_*", 384, 384},
    {"effect_reborn_*", 260, 260},
    {"effect_change_coins_*", 140, 140},
    {"coins_*", 110, 44},
    {"boss_fire_*", 380, 480},
    {"get_*", 64, 64},
    // full-screen and story pictures
    {"splash", 640, FULL_SCREEN_HEIGHT},
    {"share", 600, 315},
    {"app_icon", 256, 256},
    {"Game/UI/bg_black", FULL_SCREEN_WIDTH, DIMMER_HEIGHT},
    {"Game/UI/bg", FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT},
    {"Game/home/home_bg", FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT},
    {"Game/game/bg_win", FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT},
    {"Game/game/bg_lose", FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT},
    {"Game/game/bg_yellow", FULL_SCREEN_WIDTH, DIMMER_HEIGHT},
    {"Game/game/boss/bg_red", FULL_SCREEN_WIDTH, DIMMER_HEIGHT},
    {"Game/bg/bg_black", 1, 1},
    {"Ads/grey", 1, 1},
    {"Ads/none", 1, 1},
    {"Ads/btn_ad_cross_promotion_close", 64, 64},
    {"Ads/bg_ad_cross_promotion", 560, 760},
    {"Game/story/*", CARD_WIDTH, CARD_HEIGHT},
    {"Game/UI/number/*", DIGIT_CELL_WIDTH* DIGIT_CHAR_COUNT, DIGIT_CELL_HEIGHT},
    // bars
    {"bg_header", 640, HEADER_HEIGHT},
    {"bg_battle_header", 640, HEADER_HEIGHT},
    {"bg_friend_header", 640, HEADER_HEIGHT},
    {"profile_flame", 240, 64},
    {"profile_frame_*", 96, 96},
    {"btn_config", 80, 80},
    {"btn_home", FOOTER_BUTTON_WIDTH, FOOTER_BUTTON_HEIGHT},
    {"btn_vs", FOOTER_BUTTON_WIDTH, FOOTER_BUTTON_HEIGHT},
    {"btn_VS", FOOTER_BUTTON_WIDTH, FOOTER_BUTTON_HEIGHT},
    {"btn_clct", FOOTER_BUTTON_WIDTH, FOOTER_BUTTON_HEIGHT},
    {"btn_shop", FOOTER_BUTTON_WIDTH, FOOTER_BUTTON_HEIGHT},
    // common buttons
    {"btn_close", 72, 72},
    {"btn_check", 240, 90},
    {"btn_back", 160, 80},
    {"btn_cancel", 240, 90},
    {"btn_cansel", 240, 90},
    {"btn_share_pack", 190, 80},
    {"btn_share_skill", 250, 80},
    {"btn_share_300coin", 280, 90},
    {"btn_share_10coin", 280, 90},
    {"btn_share2", 200, 64},
    {"btn_share", 200, 70},
    {"btn_skip", 150, 64},
    {"btn_change", 220, 84},
    {"btn_addcard", 420, 110},
    {"btn_start", 420, 110},
    {"btn_switch", 120, 56},
    {"btn_sort_*", 130, 60},
    {"sort_*", 110, 56},
    // home
    {"btn_play", 380, 170},
    {"btn_tutorial", 100, 100},
    {"btn_achiv", 100, 100},
    {"btn_ranking2", 170, 64},
    {"btn_ranking", 100, 100},
    {"icon_notice", 100, 100},
    {"info_home", 480, 90},
    {"bg_highscore", 420, 64},
    {"bg_achiv", 560, 900},
    {"frame_achiv", 360, 88},
    {"icon_achiv_*", 56, 56},
    {"btn_get_achiv", 110, 64},
    {"btn_get_all", 300, 84},
    {"achiv_allcard", 560, 640},
    {"popup_newcard", 560, 720},
    {"popup_*", 560, 640},
    {"dialog_achiv", 600, 120},
    {"bg_ranking", 560, 760},
    {"frame_ranking", 495, 100},
    {"bg_config", 540, 600},
    {"btn_review_small", 200, 64},
    {"btn_mail_small", 200, 64},
    {"topics_1", 450, 630},
    {"topics_2", 450, 630},
    {"topics_3", 450, 630},
    {"topics_*", 450, 560},
    {"point", 20, 20},
    // login bonus
    {"bg_login", 600, 700},
    {"txt_login_bonus", 400, 120},
    {"txt_login_movie_skip", 120, 50},
    {"txt_login_5days", 560, 140},
    {"btn_get", 220, 90},
    {"btn_movie_login_skip", 220, 90},
    // card pack, selection and profile panels, reward popup
    {"open_pack_*", 360, 480},
    {"icon_coin_off", 40, 40},
    {"icon_coin_on", 40, 40},
    {"icon_coin", 64, 64},
    {"icon_cardpack_*", 180, 230},
    {"icon_cardpack", 90, 110},
    {"bg_cardpack_shop", 600, 460},
    {"bg_cardpack", 600, 720},
    {"bg_dialog", 500, 420},
    {"bg_select", 620, 340},
    {"bg_list", 600, 390},
    {"icon_New_", 64, 32},
    // battle
    {"icon_vs_friend", 220, 180},
    {"icon_vs", 200, 160},
    {"win_gauge_frame", 560, 56},
    {"win_gauge_bar", 536, 34},
    {"risk_txt_*", 300, 80},
    {"risk_*", 110, 48},
    {"btn_skill_0*", 180, 180},
    {"btn_skill", 150, 80},
    {"btn_pass_again_ok", 240, 100},
    {"btn_pass_again", 150, 80},
    {"btn_pass_ok", 240, 90},
    {"btn_giveup_yes", 220, 90},
    {"btn_giveup_no", 220, 90},
    {"btn_giveup", 150, 80},
    {"btn_battle", 240, 100},
    {"flame_skill", 620, 330},
    {"txt_skill_*", 260, 50},
    {"bg_stage_header", 640, 170},
    {"bg_cutin_enemy", 640, 320},
    {"bg_cutin_player", 640, 320},
    {"flame_reward_battle", 160, 70},
    {"txt_boss_head", 420, 100},
    {"txt_win", 360, 130},
    {"txt_lose", 360, 130},
    {"flame_text_battle", 600, 240},
    {"addcard_cutin_stage*", 640, 200},
    {"cutin_newrecord", 560, 260},
    {"bg_boss_reward", 520, 300},
    {"dialog_boss_text", 600, 220},
    {"dialog_gameover", 600, 560},
    {"btn_return_home", 240, 90},
    {"btn_retry", 240, 90},
    {"txt_revive", 360, 70},
    {"dialog_continue_skip", 560, 520},
    {"btn_movie_reborn_skip", 380, 100},
    {"btn_gameover", 300, 90},
    {"dialog_revive", 560, 560},
    {"btn_revive_movie_skip", 240, 100},
    {"btn_revive_money", 240, 100},
    {"btn_revive_skip", 300, 80},
    {"txt_have_money", 180, 40},
    {"dialog_pass_again", 560, 520},
    {"txt_pass_again", 340, 60},
    {"bg_giveup", 560, 460},
    {"skill_arrow_*", 90, 110},
    {"skill_balloon_*", 520, 140},
    // friend battle, matching and roulette
    {"flame_win_enemy", 300, 100},
    {"flame_win_", 300, 100},
    {"flame_win", 560, 640},
    {"flame_timer", 130, 90},
    {"txt_wait", 260, 60},
    {"txt_round*", 420, 120},
    {"friend_reward_flame", 224, 112},
    {"friend_reward_*", 210, 105},
    {"btn_reward_turn", 240, 90},
    {"btn_reward_stop", 240, 90},
    {"dialog_lose", 500, 400},
    {"dialog_matching_success", 560, 140},
    {"dialog_matching_failed", 560, 300},
    {"dialog_matching", 560, 200},
    {"btn_matching_retry", 240, 90},
    {"btn_friend", 380, 170},
    {"info_friend", 480, 80},
    {"tips_arrow", 60, 80},
    {"tips_*", 450, 250},
    // album and card information
    {"bg_clct", 640, 660}, // its title and sort button clear the coin header at 1136 points
    {"header_clct", 400, 80},
    {"slidbar_short", 280, 18},
    {"slidbar", 12, 600},
    {"slidball", 28, 48},
    {"flame_clct_details", 500, 700},
    {"flame_clct_txt_list", 500, 700}, // same size as the popup; its panel covers the lower half
    {"flame_clct_*", 500, 700},
    // shop and loading
    {"btn_rare", 120, 56},
    {"btn_buy_*", 170, 70},
    {"flame_rare", 400, 520},
    {"bg_loading", 600, 300},
    {"gauge_loading_bar", 430, 30},
    {"gauge_loading", 460, 60},
    {"btn_go", 240, 90},
    // review
    {"dialog_review1", 560, 420},
    {"txt_ask_review", 460, 120},
    {"txt_review", 460, 120},
    {"txt_email", 460, 120},
    {"btn_yes", 220, 84},
    {"btn_no", 220, 84},
    {"btn_review_no", 220, 84},
    {"btn_review", 220, 84},
    {"btn_mail", 220, 84},
    {"btn_next", 220, 84},
    // tutorial
    {"tutorial_arrow_*", 80, 100},
    {"tutorial_dialog_top", 600, 640}, // text box centred 205 below the centre, the mascot above it
    {"tutorial_dialog", 600, 340},     // text box centred 50 below the centre
    // captions
    {"txt_battle_select", 360, 60},
    {"txt_battle_add_card", 360, 60},
    {"txt_battle_skill", 300, 60},
    {"txt_profile_change", 360, 60},
    {"txt_*", 360, 70},
};

// The default for a name that no row matches.
constexpr ArtSize DEFAULT_SIZE = {"", 240, 90};

// The base name of an image name: without a trailing ".png" and, for buttons and sort icons, without the state
// suffix ("_off", "_on", "_lock", "_no", "_got", "_selected", "_noselect").
inline std::string_view baseName(std::string_view name) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".png") {
        name.remove_suffix(4);
    }
    const bool stateful = name.rfind("btn_", 0) == 0 || name.rfind("Ads/btn_", 0) == 0 || name.rfind("sort_", 0) == 0;
    if (stateful) {
        for (std::string_view suffix : {"_off", "_on", "_lock", "_noselect", "_no", "_got", "_selected"}) {
            if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix) {
                name.remove_suffix(suffix.size());
                break;
            }
        }
    }
    return name;
}

// The row of the table for one base name, or null.
inline const ArtSize* findRow(std::string_view base) {
    for (const ArtSize& row : TABLE) {
        std::string_view key(row.name);
        if (!key.empty() && key.back() == '*') {
            key.remove_suffix(1);
            if (base.rfind(key, 0) == 0) {
                return &row;
            }
        } else if (base == key) {
            return &row;
        }
    }
    return nullptr;
}

// The size of the picture with this frame or file name; a file is looked up by its whole path first, then by
// its file name alone ("Game/game/card/sticker/s_001.png" is a sticker).
inline ArtSize find(std::string_view name) {
    const std::string_view base = baseName(name);
    if (const ArtSize* row = findRow(base)) {
        return *row;
    }
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) {
        if (const ArtSize* row = findRow(baseName(name.substr(slash + 1)))) {
            return *row;
        }
    }
    return DEFAULT_SIZE;
}

} // namespace ArtSizes
