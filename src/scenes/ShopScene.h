// The shop: card packs for coins (one for 300, five for 1400), the page of rarity chances, and the end of the
// guided first run (tutorial step 3), which leads the player through the first purchase and sends them home.
#pragma once

#include "engine/scene/Scene.h"

#include <string>

class CardManager;
class GameManager;
class HoleButton;
class TapImage;
class UICustomPage;
class UIDrawCardNode;
class UIFooterMenuNode;
class UIHeaderCoinNode;
class UITutorialDialogNode;

namespace kyr {
class Sprite;
namespace ui {
class Button;
}
} // namespace kyr

// A scene of the engine. Everything it shows is its child; the members are plain references into the tree.
// The rarity page is made on first use and kept hidden between openings; the card pack panel is removed when it
// closes (during the tutorial it stays under the dark overlay until the scene is replaced).
class ShopScene final : public kyr::Scene {
public:
    static constexpr int ONE_PACK = 1;
    static constexpr int FIVE_PACKS = 5;
    static constexpr int ONE_PACK_PRICE = 300;
    static constexpr int FIVE_PACKS_PRICE = 1400;
    static constexpr const char* TAP_SOUND = "sounds/NSE-S421-033 1.mp3";
    static constexpr const char* CLOSE_SOUND = "sounds/NSE-S391-042.mp3";

    // A new shop; null when set-up fails. Autoreleased.
    static ShopScene* create();

    // --- Lifecycle (the engine's calls) ---
    // Stops every timer and the per-frame update first, so nothing of the leaving shop runs during the fade.
    void onExitTransitionDidStart() override;
    // The advertising subsystem's call, then the header's counting.
    void update(float dt) override;

    // --- Handlers ---
    void coinBuyPackBtnCallback(kyr::Ref* sender, int packs);
    void drawCardCloseBtnCallback(kyr::Ref* sender);
    void rarityBtnCallback(kyr::Ref* sender);
    void rarityCloseBtnCallback(kyr::Ref* sender);
    void tutorialTapBtnCallback(kyr::Ref* sender);
    void menuHomeBtnCallback(kyr::Ref* sender);
    void menuMultiBtnCallback(kyr::Ref* sender);
    void menuAlbumBtnCallback(kyr::Ref* sender);

    // --- Steps ---
    void drawCard(int packs);
    void createRarityPage();

    // The rate lines of the rarity page: each weight of GAME_CARD_RAND_RATE_ARRAY as a percentage without
    // trailing zeros, one line per rarity from N to SEC, each ending with "%".
    [[nodiscard]] static std::string getRarityRateText();
    // A weight out of 10000 as a percentage: "%.2f" of weight / 100 without trailing "0"s and then a trailing ".".
    [[nodiscard]] static std::string formatRate(int weight);

    [[nodiscard]] UICustomPage* getRarityPage() const { return rarityPage; }
    [[nodiscard]] UIDrawCardNode* getDrawCardNode() const { return drawCardNode; }
    [[nodiscard]] UIHeaderCoinNode* getHeaderNode() const { return headerNode; }
    [[nodiscard]] UIFooterMenuNode* getFooterNode() const { return footerNode; }
    [[nodiscard]] UITutorialDialogNode* getTutorialDialog() const { return tutorialDialog; }
    [[nodiscard]] kyr::ui::Button* getBuyOnePackBtn() const { return buyOnePackBtn; }
    [[nodiscard]] kyr::ui::Button* getBuyFivePacksBtn() const { return buyFivePacksBtn; }
    [[nodiscard]] kyr::ui::Button* getTutorialTapBtn() const { return tutorialTapBtn; }
    [[nodiscard]] HoleButton* getTutorialHole() const { return tutorialHole; }
    [[nodiscard]] TapImage* getTutorialArrow() const { return tutorialArrow; }
    [[nodiscard]] bool isInTutorial() const { return inTutorial; }

private:
    ShopScene() = default;
    bool setup();
    bool setupPackPanel();
    void setupTutorial(kyr::Sprite* onePackSprite);
    // Enables each buy button exactly when the balance pays for it.
    void refreshBuyButtons();
    // The tap target of the tutorial waits half a second before it takes the next tap.
    void showTutorialTapBtnLater();

    GameManager* gameManager = nullptr;             // not owned
    CardManager* cardManager = nullptr;             // not owned
    UICustomPage* rarityPage = nullptr;             // child once made
    UIDrawCardNode* drawCardNode = nullptr;         // child while open
    UIHeaderCoinNode* headerNode = nullptr;         // child
    UIFooterMenuNode* footerNode = nullptr;         // child
    UITutorialDialogNode* tutorialDialog = nullptr; // child, only in the tutorial
    kyr::ui::Button* buyOnePackBtn = nullptr;       // child of the one-pack sprite
    kyr::ui::Button* buyFivePacksBtn = nullptr;     // child of the five-pack sprite
    kyr::ui::Button* tutorialTapBtn = nullptr;      // children, only in the tutorial
    HoleButton* tutorialHole = nullptr;
    TapImage* tutorialArrow = nullptr;
    bool inTutorial = false;
};
