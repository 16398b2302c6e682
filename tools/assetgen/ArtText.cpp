/*
 * Holds the words and colours baked into the art: three fixed tables keyed by base name, and
 * mappings from a tone or a rarity to its colour or label. Each table is a function-local static,
 * built on the first call and then handed out by reference, so the row pointers that the lookups
 * return stay valid until the program's statics are destroyed. A caller looks up a base name and
 * gets either its row or null. A button's row also carries the tone that toneColor() turns into a
 * Palette colour.
 */
#include "tools/assetgen/ArtText.h"

namespace assetgen {

// Keys are compared exactly, so rows that look like duplicates are separate entries: btn_cancel
// and btn_cansel, or btn_vs and btn_VS, share a label but answer to different names. Dropping one
// makes findButton() return null for that spelling.
const std::vector<ButtonLook>& buttonLooks() {
    // Row order matters only if a key occurs twice, since the lookup stops at the first match. The
    // labels are string literals, so the rows own no memory and copying one copies only pointers
    // and the tone.
    static const std::vector<ButtonLook> looks = {
        {"btn_check", "OK", Tone::PRIMARY},
        {"btn_back", "もどる", Tone::NEUTRAL},
        {"btn_cancel", "キャンセル", Tone::NEUTRAL},
        {"btn_cansel", "キャンセル", Tone::NEUTRAL},
        {"btn_share", "シェア", Tone::SECONDARY},
        {"btn_share2", "シェア", Tone::SECONDARY},
        {"btn_share_pack", "シェアで1パック", Tone::SECONDARY},
        {"btn_share_skill", "シェアでスキル回復", Tone::SKILL},
        {"btn_share_300coin", "シェアで300コイン", Tone::SECONDARY},
        {"btn_share_10coin", "シェアで10コイン", Tone::SECONDARY},
        {"btn_skip", "スキップ", Tone::NEUTRAL},
        {"btn_change", "決定", Tone::PRIMARY},
        {"btn_addcard", "仲間にする", Tone::PRIMARY},
        {"btn_start", "スタート", Tone::PRIMARY},
        {"btn_switch", "切替", Tone::SECONDARY},
        {"btn_sort_0", "番号順", Tone::SECONDARY},
        {"btn_sort_1", "レア順", Tone::SECONDARY},
        {"sort_0", "番号順", Tone::SECONDARY},
        {"sort_1", "達成順", Tone::SECONDARY},
        {"sort_2", "未達成順", Tone::SECONDARY},
        {"btn_play", "プレイ", Tone::PRIMARY},
        {"btn_tutorial", "ヘルプ", Tone::SECONDARY},
        {"btn_achiv", "実績", Tone::SECONDARY},
        {"btn_ranking", "ランキング", Tone::SECONDARY},
        {"btn_ranking2", "リーダーボード", Tone::SECONDARY},
        {"btn_get_achiv", "受取", Tone::POSITIVE},
        {"btn_get_all", "まとめて受取", Tone::POSITIVE},
        {"btn_review_small", "レビュー", Tone::SECONDARY},
        {"btn_mail_small", "お問い合わせ", Tone::SECONDARY},
        {"btn_get", "受け取る", Tone::POSITIVE},
        {"btn_movie_login_skip", "もう1パック", Tone::GOLD},
        {"btn_home", "ホーム", Tone::SECONDARY},
        {"btn_vs", "対戦", Tone::SECONDARY},
        {"btn_VS", "対戦", Tone::SECONDARY},
        {"btn_clct", "図鑑", Tone::SECONDARY},
        {"btn_shop", "ショップ", Tone::SECONDARY},
        {"btn_skill", "スキル", Tone::SKILL},
        {"btn_pass_again", "パス", Tone::SECONDARY},
        {"btn_giveup", "リタイア", Tone::NEUTRAL},
        {"btn_battle", "バトル!", Tone::DANGER},
        {"btn_skill_01", "スキル1", Tone::SKILL},
        {"btn_skill_02", "スキル2", Tone::SKILL},
        {"btn_skill_03", "スキル3", Tone::SKILL},
        {"btn_skill_04", "スキル4", Tone::SKILL},
        {"btn_skill_05", "スキル5", Tone::SKILL},
        {"btn_pass_ok", "無料でパス", Tone::POSITIVE},
        {"btn_pass_again_ok", "パスする", Tone::PRIMARY},
        {"btn_giveup_yes", "はい", Tone::DANGER},
        {"btn_giveup_no", "いいえ", Tone::NEUTRAL},
        {"btn_return_home", "ホームへ", Tone::SECONDARY},
        {"btn_retry", "もう一度", Tone::PRIMARY},
        {"btn_movie_reborn_skip", "無料でコンティニュー", Tone::POSITIVE},
        {"btn_gameover", "終了する", Tone::NEUTRAL},
        {"btn_revive_movie_skip", "無料で復活", Tone::POSITIVE},
        {"btn_revive_money", "コインで復活", Tone::PRIMARY},
        {"btn_revive_skip", "復活しない", Tone::NEUTRAL},
        {"btn_reward_turn", "スタート", Tone::PRIMARY},
        {"btn_reward_stop", "ストップ", Tone::DANGER},
        {"btn_matching_retry", "もう一度", Tone::PRIMARY},
        {"btn_friend", "対戦相手を探す", Tone::DANGER},
        {"btn_rare", "排出率", Tone::SECONDARY},
        {"btn_buy_0300", "300", Tone::PRIMARY},
        {"btn_buy_1400", "1400", Tone::PRIMARY},
        {"btn_go", "GO!", Tone::PRIMARY},
        {"btn_yes", "はい", Tone::PRIMARY},
        {"btn_no", "いいえ", Tone::NEUTRAL},
        {"btn_review", "レビューする", Tone::PRIMARY},
        {"btn_review_no", "あとで", Tone::NEUTRAL},
        {"btn_mail", "メールする", Tone::PRIMARY},
        {"btn_next", "閉じる", Tone::NEUTRAL},
        {"btn_close", "×", Tone::DANGER},
        {"Ads/btn_ad_cross_promotion_close", "×", Tone::DANGER},
        {"btn_config", "設定", Tone::NEUTRAL},
    };
    return looks;
}

// Captions use the same row type as panelTexts() but live in a separate table, so a key listed
// here is not found by findPanelText(). For example, txt_login_bonus is a caption, while
// txt_login_bonus_before and txt_login_bonus_after are panel texts.
const std::vector<CaptionLook>& captionLooks() {
    // A line break inside a text is part of the data: txt_review holds two lines in one string,
    // and the code that draws it has to split or lay them out.
    static const std::vector<CaptionLook> looks = {
        {"txt_battle_select", "カードを選択"},
        {"txt_battle_add_card", "仲間を選択"},
        {"txt_battle_skill", "スキルを使う"},
        {"txt_skill_01", "スキル1 発動"},
        {"txt_skill_02", "スキル2 発動"},
        {"txt_skill_03", "スキル3 発動"},
        {"txt_skill_04", "スキル4 発動"},
        {"txt_skill_05", "スキル5 発動"},
        {"txt_profile_change", "プロフィール変更"},
        {"txt_win", "勝利!"},
        {"txt_lose", "敗北…"},
        {"txt_boss_head", "BOSS"},
        {"txt_revive", "カード復活!"},
        {"txt_have_money", "所持コイン"},
        {"txt_pass_again", "この相手をパスする?"},
        {"txt_wait", "相手の選択を待っています"},
        {"txt_round1", "ROUND 1"},
        {"txt_round2", "ROUND 2"},
        {"txt_round3", "ROUND 3"},
        {"txt_round4", "ROUND 4"},
        {"txt_round5", "ROUND 5"},
        {"txt_login_bonus", "5日目のボーナスまで"},
        {"txt_login_movie_skip", "無料"},
        {"txt_login_5days", "5日連続ログイン達成!"},
        {"txt_ask_review", "KYRCardを\n楽しんでいますか?"},
        {"txt_review", "よろしければレビューで\n応援してください!"},
        {"txt_email", "ご意見・ご要望を\nお聞かせください"},
        {"risk_txt_0", "絶体絶命"},
        {"risk_txt_1", "かなり不利"},
        {"risk_txt_2", "やや不利"},
        {"risk_txt_3", "互角"},
        {"risk_txt_4", "有利"},
        {"risk_txt_5", "圧倒的有利"},
        {"info_home", "タワーの頂上をめざせ!"},
        {"info_friend", "近くの友だちと対戦しよう!"},
        {"header_clct", "カード図鑑"},
    };
    return looks;
}

// Some rows belong together through their key: a title such as bg_giveup has its smaller text
// under bg_giveup_note. The lookup knows nothing of this link, so a painter asks for each key
// separately. BackdropPainter uses the keys splash_note and Ads/bg_ad_cross_promotion, and relies
// on the second being present.
const std::vector<CaptionLook>& panelTexts() {
    // An empty text, as for bg_select, still counts as an entry: the lookup returns a row with an
    // empty string, not null. The %d in addcard_cutin_reach is stored and returned as it stands,
    // so putting a number there is up to the user of the text.
    static const std::vector<CaptionLook> texts = {
        {"bg_cardpack", "獲得カード"},
        {"bg_dialog", "報酬"},
        {"bg_achiv", "実績"},
        {"bg_ranking", "ランキング"},
        {"bg_config", "設定"},
        {"bg_config_rows", "BGM\n効果音"},
        {"bg_login", "ログインボーナス"},
        {"bg_cardpack_shop", "カードパック"},
        {"bg_cardpack_shop_note", "1パックにカードが2枚入っています\nダブったカードはコインになります"},
        {"bg_cardpack_shop_one", "1パック"},
        {"bg_cardpack_shop_five", "5パック"},
        {"bg_loading", "LOADING"},
        {"bg_giveup", "リタイアしますか?"},
        {"bg_giveup_note", "ここまでの報酬を受け取って終了します"},
        {"bg_boss_reward", "ボス撃破報酬"},
        {"bg_highscore", "最高記録"},
        {"bg_stage_header", "STAGE"},
        {"bg_battle_header", "STAGE"},
        {"bg_battle_header_gift", "報酬"},
        {"dialog_gameover", "GAME OVER"},
        {"dialog_continue_skip", "コンティニュー"},
        {"dialog_continue_skip_note", "1回だけ続きから挑戦できます"},
        {"dialog_revive", "チャンス!"},
        {"dialog_revive_note", "負けたカードを1枚復活できます"},
        {"dialog_pass_again", "パス"},
        {"dialog_lose", "残念…"},
        {"dialog_lose_note", "参加賞"},
        {"dialog_matching", "対戦相手を探しています…"},
        {"dialog_matching_success", "マッチング成功!"},
        {"dialog_matching_failed", "相手が見つかりませんでした"},
        {"dialog_matching_failed_note", "もう一度探してみましょう"},
        {"dialog_achiv", "実績解除!"},
        {"dialog_boss_text", ""},
        {"flame_skill", "スキルをカードへドラッグ"},
        {"flame_win", "報酬ルーレット"},
        {"flame_win_enemy", "相手"},
        {"flame_win_", "あなた"},
        {"flame_rare", "排出率"},
        {"flame_clct_txt_list", "対戦の記録"},
        {"flame_clct_txt_list_rows", "勝ち\n負け"},
        {"achiv_allcard", "全カード獲得!"},
        {"achiv_allcard_note", "すべてのカードを集めました"},
        {"popup_newcard", "新カード登場!"},
        {"popup_newcard_note", "新しいカードが\nパックに加わりました"},
        {"popup_154", "スペシャルカード"},
        {"popup_154_note", "特別なカードをプレゼント!"},
        {"cutin_newrecord", "新記録!"},
        {"addcard_cutin_stage2", "仲間が加わる!"},
        {"addcard_cutin_stage6", "仲間が加わる!"},
        {"bg_select", ""},
        {"topics_1", "遊び方 1\nカードを選んで\nバトル!"},
        {"topics_2", "遊び方 2\n勝率ゲージを見て\n戦うカードを決めよう"},
        {"topics_3", "遊び方 3\nボスを倒して\n報酬をゲット!"},
        {"topics_4", "勝率ゲージ\n高いほど勝ちやすい!"},
        {"topics_friend", "対戦\n近くの友だちと\n5枚のカードで勝負!"},
        {"topics_pass", "パス\n苦手な相手は\nパスで飛ばせる"},
        {"topics_skill", "スキル\nスキルをカードへ\nドラッグして使おう"},
        {"topics_clct", "図鑑\n集めたカードの\n対戦記録が見られる"},
        {"tips_01", "ヒント\nレアなカードほど\n強い!"},
        {"tips_02", "ヒント\n相性で勝率が\n変わる"},
        {"tips_03", "ヒント\n3勝した方が\n勝ち!"},
        {"share", "KYRCard"},
        {"splash", "KYRCard"},
        {"splash_note", "カードバトル"},
        {"Ads/bg_ad_cross_promotion", "おすすめゲーム"},
        {"flame_clct_details", "対戦相手"},
        {"icon_cardpack_1", "1パック"},
        {"icon_cardpack_5", "5パック"},
        {"icon_cardpack_5_badge", "お得"},
        {"friend_reward_1pack", "1パック"},
        {"friend_reward_coins", "コイン"},
        {"txt_login_bonus_before", "あと"},
        {"txt_login_bonus_after", "日"},
        {"addcard_cutin_reach", "STAGE %d 到達"},
        {"topics_pass_mark", "PASS ▶"},
        {"icon_dead", "LOST"},
        {"icon_New_", "NEW"},
    };
    return texts;
}

namespace {
// Linear scan shared by the three lookups; it works for any row type with a base field. The
// returned pointer refers to an element of the vector passed in, so that vector must outlive it,
// which the static tables do.
template <typename T> const T* findIn(const std::vector<T>& rows, std::string_view base) {
    for (const T& row : rows) {
        // Comparing a string_view with a C string compares characters, not addresses, and needs
        // the whole name to match. So flame_win does not match the row flame_win_, and a name that
        // still has its .png ending matches nothing.
        if (base == row.base) {
            return &row;
        }
    }
    return nullptr;
}
} // namespace

// Expects the base name, without extension but with any folder that is part of the key, as in
// Ads/btn_ad_cross_promotion_close.
const ButtonLook* findButton(std::string_view base) {
    return findIn(buttonLooks(), base);
}
const CaptionLook* findCaption(std::string_view base) {
    return findIn(captionLooks(), base);
}
const CaptionLook* findPanelText(std::string_view base) {
    return findIn(panelTexts(), base);
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new Tone that was given no colour here.
Rgba toneColor(Tone tone) {
    switch (tone) {
    case Tone::PRIMARY:
        return Palette::AMBER;
    case Tone::SECONDARY:
        return Palette::ROYAL;
    case Tone::POSITIVE:
        return Palette::LEAF;
    case Tone::DANGER:
        return Palette::CORAL;
    case Tone::NEUTRAL:
        return Palette::SLATE;
    case Tone::SKILL:
        return Palette::VIOLET;
    case Tone::GOLD:
        // The gold tone is a shade of the palette's gold, so a GOLD button does not have exactly
        // the colour of things painted with Palette::GOLD directly.
        return Palette::GOLD.shade(0.1);
    }
    // Reached only by a value outside the enumerators, such as a cast integer; it then gets the
    // same colour as PRIMARY.
    return Palette::AMBER;
}

// Out-of-range rarities are clamped, not refused: -1 gives "N" and 9 gives "SEC", so the result is
// never null.
const char* rarityLabel(int rarity) {
    static const char* labels[] = {"N", "R", "SR", "HR", "MR", "UR", "SEC"};
    // The bound 6 is the last index of the seven labels. A new rarity needs an entry here and in
    // rarityColor(), and the bound raised in both.
    return labels[rarity < 0 ? 0 : rarity > 6 ? 6 : rarity];
}

// Clamps in the same way as rarityLabel(), so label and colour agree for any input as long as both
// arrays keep the same order.
Rgba rarityColor(int rarity) {
    static const Rgba colors[] = {
        rgb(150, 156, 166), // N: pewter
        rgb(92, 160, 230),  // R: sky blue
        rgb(236, 186, 40),  // SR: gold
        rgb(226, 72, 120),  // HR: crimson rose
        rgb(40, 190, 150),  // MR: emerald
        rgb(150, 84, 232),  // UR: royal violet
        rgb(255, 90, 200),  // SEC: holographic (drawn as a rainbow)
    };
    return colors[rarity < 0 ? 0 : rarity > 6 ? 6 : rarity];
}

} // namespace assetgen
