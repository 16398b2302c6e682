// The album screen: the collection book of every card (UIAlbumNode) between the coin header and the footer, and
// the album's help page the first time the screen opens.
#pragma once

#include "engine/scene/Scene.h"
#include "src/app/GameConstant.h"

class CardManager;
class GameManager;
class UIAlbumNode;
class UIFooterMenuNode;
class UIHeaderCoinNode;
class UIPopupTutorialPage;

// A scene of the engine. Everything it shows is its child; the members are plain references into the tree. The
// help page is removed when it closes.
class AlbumScene final : public kyr::Scene {
public:
    static constexpr int ALBUM_Z = 2000;
    static constexpr float ALBUM_RAISE = 90.0f;
    static constexpr float TABLET_SCALE = 0.8f;
    // How far the album may reach past the bars' edges and still count as fitting between them.
    static constexpr float FIT_TOLERANCE = 16.0f;

    // A new album; null when set-up fails. Autoreleased.
    static AlbumScene* create();

    // --- Lifecycle (the engine's calls) ---
    // Opens the album's help page once per installation.
    void onEnterTransitionDidFinish() override;
    // Stops every timer and the per-frame update first, so nothing of the leaving album runs during the fade; a card's
    // music playing under its open information popup gives way to the menu music.
    void onExitTransitionDidStart() override;
    // The advertising subsystem's call, then the header's counting.
    void update(float dt) override;

    // --- Handlers ---
    void albumSortingBtnCallback(GameConstant::CardSortType sortType);
    void albumCardBtnCallback(int cardIndex);
    void albumCardBattleResultBtnCallback(int cardIndex, int opponentIndex);
    void tutorialCloseBtnCallback(kyr::Ref* sender);
    void menuHomeBtnCallback(kyr::Ref* sender);
    void menuMultiBtnCallback(kyr::Ref* sender);
    void menuShopBtnCallback(kyr::Ref* sender);

    [[nodiscard]] UIAlbumNode* getAlbumNode() const { return albumNode; }
    [[nodiscard]] UIPopupTutorialPage* getTutorialPage() const { return tutorialPage; }
    [[nodiscard]] UIHeaderCoinNode* getHeaderNode() const { return headerNode; }
    [[nodiscard]] UIFooterMenuNode* getFooterNode() const { return footerNode; }

private:
    AlbumScene() = default;
    bool setup();
    // At (centre x, centre y + 90), scaled to 0.8 on a tablet; smaller and centred between the bars when it does not
    // fit between them there.
    void placeAlbum();

    CardManager* cardManager = nullptr;          // not owned
    GameManager* gameManager = nullptr;          // not owned
    UIAlbumNode* albumNode = nullptr;            // child
    UIPopupTutorialPage* tutorialPage = nullptr; // child while open
    UIHeaderCoinNode* headerNode = nullptr;      // child
    UIFooterMenuNode* footerNode = nullptr;      // child
};
