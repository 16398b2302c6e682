/*
 * Composes four sample screens from painted art and returns them as named PNG images. Each screen
 * function makes its own Screen, places art with put and text with label, and encodes the canvas
 * at the end. Calls run from back to front, since later art covers earlier art. Positions are
 * hard-coded or taken from ArtSizes, so a layout change has to be repeated here by hand.
 */
#include "tools/assetgen/MockScreens.h"

#include <cstdio>

#include "src/app/ArtSizes.h"
#include "tools/assetgen/ArtPainter.h"

namespace assetgen {

namespace {

// One point is one canvas pixel, so positions in the code can be measured directly on the image.
constexpr int W = 640, H = 1136;

// Places art like the engine does: (x, y) in points from the bottom-left, anchor (ax, ay), uniform scale.
class Screen {
public:
    // Keeps a reference to the painter, which must outlive the Screen.
    explicit Screen(const ArtPainter& painter) : painter_(painter), canvas_(W, H) { canvas_.clear(rgb(0, 0, 0)); }

    void put(const std::string& name, double x, double y, double scale = 1.0, double ax = 0.5, double ay = 0.5) {
        const auto art = painter_.paint(name);
        const double w = art->width() * scale, h = art->height() * scale;
        // Canvas counts y from the top, so y is turned over and the anchor picks the art's edge.
        // For art 100 high at y = 200, the top is at 1136 - 200 - 50 = 886 with ay 0.5, and at 936
        // with ay 1.
        canvas_.paint(*art, x - ax * w, (H - y) - (1 - ay) * h, scale);
    }
    // Turns y over like put, but takes no anchor or scale.
    void label(const std::string& text, double x, double y, double size, const Rgba& colour) {
        TextStyle st;
        st.size = size;
        st.fill = colour;
        canvas_.text(text, x, H - y, st);
    }
    std::vector<std::uint8_t> png() const { return canvas_.png(); }

private:
    const ArtPainter& painter_;
    Canvas canvas_;
};

std::vector<std::uint8_t> home(const ArtPainter& p) {
    Screen s(p);
    const double cx = W / 2.0, cy = H / 2.0;
    const double header = ArtSizes::HEADER_HEIGHT;
    // Anchor (0.5, 0) rests the background's bottom edge on the screen's bottom edge.
    s.put("Game/home/home_bg.png", cx, 0, 1.0, 0.5, 0.0);
    s.put("bg_header.png", cx, H - header / 2);
    s.put("icon_001.png", cx, H - header / 2);
    s.put("profile_frame_3.png", cx, H - header / 2);
    s.label("プレーヤー", cx - 165 + 35, H - header / 2 + 2, 28, Palette::INK);
    s.label("1,250", cx + 200, H - header / 2, 33, rgb(24, 24, 24));
    // Anchor (1, 0.5) makes the button's right edge touch the screen's right edge.
    s.put("btn_config_off.png", W, H - header / 2 + 5, 1.0, 1.0, 0.5);
    s.put("btn_tutorial_off.png", 0, H - header, 1.0, 0.0, 1.0);
    // Starts where the tutorial button ends, by using that button's width as x. The notice icon
    // shares this corner and is drawn afterwards, so it lies on top.
    s.put("btn_achiv_off.png", ArtSizes::find("btn_tutorial_off.png").width, H - header, 1.0, 0.0, 1.0);
    s.put("icon_notice.png", ArtSizes::find("btn_tutorial_off.png").width, H - header, 1.0, 0.0, 1.0);
    s.put("btn_ranking_off.png", W - 10, H - header - 10, 1.0, 1.0, 1.0);
    s.put("btn_play_off.png", cx, cy - 70);
    s.put("info_home.png", cx, cy - 70 + 240);
    s.put("bg_highscore.png", cx, cy - 70 - 115);
    s.label("42", cx + 75, cy - 70 - 115, 35, rgb(24, 24, 24));
    // Offsets from the centre: the buttons stand at x = 80, 240, 400 and 560, 160 points apart.
    const double footer[] = {-240, -80, 80, 240};
    const char* buttons[] = {"btn_home_selected.png", "btn_vs_off.png", "btn_clct_off.png", "btn_shop_off.png"};
    for (int i = 0; i < 4; ++i) {
        s.put(buttons[i], cx + footer[i], 200);
    }
    return s.png();
}

std::vector<std::uint8_t> battle(const ArtPainter& p) {
    Screen s(p);
    const double cx = W / 2.0, cy = H / 2.0;
    s.put("Game/UI/bg.png", cx, 0, 1.0, 0.5, 0.0);
    s.put("bg_battle_header.png", cx, H - ArtSizes::HEADER_HEIGHT / 2.0);
    s.label("12", cx - 250, H - ArtSizes::HEADER_HEIGHT / 2.0 - 5, 40, Palette::INK);
    s.label("x 120", cx + 160, H - ArtSizes::HEADER_HEIGHT / 2.0, 35, Palette::INK);
    s.put("btn_config_off.png", W, H - ArtSizes::HEADER_HEIGHT / 2.0 + 5, 1.0, 1.0, 0.5);
    s.put("icon_vs.png", cx, cy + 150);
    s.put("Game/game/card/sticker/s_085.png", cx + 140, cy + 260, 0.75);
    s.put("Game/game/card/sticker/s_012.png", cx - 140, cy + 30, 0.75);
    s.put("risk_txt_4.png", cx - 140, cy + 200);
    s.put("win_gauge_frame.png", cx, cy - 130);
    // Anchored by its left edge half a bar's width left of the centre, so the full bar is centred
    // in its frame.
    s.put("win_gauge_bar.png", cx - ArtSizes::find("win_gauge_bar.png").width / 2.0 + 0, cy - 130, 1.0, 0.0, 0.5);
    s.put("risk_3.png", cx, cy - 180);
    s.label("72%", cx, cy - 180, 25, Palette::WHITE);
    s.put("btn_skill_off.png", cx - 230, cy - 250);
    s.put("btn_pass_again_off.png", cx - 70, cy - 250);
    s.put("btn_giveup_off.png", cx + 90, cy - 250);
    s.put("btn_battle_off.png", cx + 200, cy - 320);
    s.put("bg_select.png", cx, 200);
    s.put("txt_battle_select.png", cx, 200 + 113);
    const int deck[] = {12, 40, 77};
    for (int i = 0; i < 3; ++i) {
        char name[32];
        // The third card shows its lost variant: 12 gives "c_012.png", 77 gives "c_077_lose.png".
        std::snprintf(name, sizeof name, i == 2 ? "c_%03d_lose.png" : "c_%03d.png", deck[i]);
        s.put(name, cx + (i - 1) * 215, 190, 0.35);
        // The lost card gets its icon over its middle at y = 190; the other two get a risk mark at
        // y = 90.
        s.put(i == 2 ? "icon_dead.png" : "risk_2.png", cx + (i - 1) * 215, i == 2 ? 190 : 90);
    }
    return s.png();
}

std::vector<std::uint8_t> revive(const ArtPainter& p) {
    Screen s(p);
    const double cx = W / 2.0, cy = H / 2.0;
    s.put("Game/game/bg_yellow.png", cx, cy);
    s.put("dialog_revive.png", cx, cy + 20);
    const int deck[] = {12, 40, 77};
    for (int i = 0; i < 3; ++i) {
        char name[32];
        // Here the middle card is the lost one; the cards stand at x = 170, 320 and 470.
        std::snprintf(name, sizeof name, i == 1 ? "c_%03d_lose.png" : "c_%03d.png", deck[i]);
        s.put(name, cx + (i - 1) * 150, cy + 60, 0.35);
    }
    s.put("btn_revive_movie_skip_off.png", cx - 135, cy - 210);
    s.put("txt_login_movie_skip.png", cx - 150, cy - 140);
    s.put("btn_revive_money_off.png", cx + 135, cy - 210);
    // Drawn after the money button because the price lies on its face.
    s.put("Game/UI/number/num_price_off.png", cx + 135, cy - 230, 0.5);
    s.put("txt_have_money.png", cx + 135, cy - 140);
    s.put("btn_revive_skip_off.png", cx, cy - 355);
    return s.png();
}

std::vector<std::uint8_t> reward(const ArtPainter& p) {
    Screen s(p);
    const double cx = W / 2.0, cy = H / 2.0;
    s.put("Game/UI/bg.png", cx, 0, 1.0, 0.5, 0.0);
    // Goes between the background and the dialog, so that it covers the first and not the second.
    s.put("Game/UI/bg_black.png", cx, cy);
    s.put("bg_dialog.png", cx, cy);
    s.put("icon_coin.png", cx - 50, cy + 15);
    s.label("x 100", cx + 40, cy + 10, 35, Palette::INK);
    s.put("btn_check_off.png", cx, cy - 200);
    // Anchor (0.5, 1) hangs the dialog from the top edge of the screen.
    s.put("dialog_achiv.png", cx, H, 1.0, 0.5, 1.0);
    s.label("カードを10枚集めた", cx, H - 70, 32, Palette::INK);
    return s.png();
}

} // namespace

// The names become file names: the caller adds the folder and ".png".
std::vector<MockScreen> mockScreens(const ArtPainter& painter) {
    return {{"mock_home", home(painter)},
            {"mock_battle", battle(painter)},
            {"mock_revive", revive(painter)},
            {"mock_reward", reward(painter)}};
}

} // namespace assetgen
