// The widget gallery.
#include "src/scenes/GalleryScene.h"

#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "src/app/Game.h"
#include "src/scenes/GalleryPages.h"
#include "src/ui/SmartButton.h"
#include "src/ui/UIHeaderNode.h"

namespace {

// Shows one gallery page at a time between a background and a navigation row. Setup makes the
// title before it opens a page, because showPage writes into it. The arrows and the lookup by name
// both end in showPage(int), which drops the old page node and has the page's build function fill
// a new one. Each frame the scene walks the shown page to drive its header bars.
constexpr float NAVIGATION_Y = 30.0f;
constexpr float ARROW_X = 40.0f;
constexpr float ARROW_SCALE = 0.6f;
constexpr float TITLE_FONT_SIZE = 22.0f;

// Drives the counting of every header bar on the page, as a screen's per-frame update does.
void updateHeaders(kyr::Node* node, float dt) {
    for (kyr::Node* child : node->getChildren()) {
        if (auto* header = dynamic_cast<UIHeaderNode*>(child))
            header->update(dt);
        // The search goes on below a header as well, so headers nested at any depth get their
        // update.
        updateHeaders(child, dt);
    }
}

} // namespace

bool GalleryScene::isEnabled() {
    // Only the exact text "1" turns the gallery on; "true" or "01" leaves it off.
    return kyr::Settings::getInstance()->get(ENABLE_SETTING) == "1";
}

GalleryScene* GalleryScene::create() {
    auto* scene = new GalleryScene();
    if (scene->init() && scene->setup()) {
        // Handed to the autorelease pool only after both set-up steps succeed. Until then the
        // scene belongs to this function, which is why the failure path can delete it directly.
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool GalleryScene::setup() {
    setName("GalleryScene");
    if (auto* background = kyr::Sprite::create("Game/UI/bg.png")) {
        background->setPosition(Game::SCREEN_CENTER);
        addChild(background, -1);
    }
    titleLabel = kyr::TextLabel::create("", GAME_FONT_2, TITLE_FONT_SIZE);
    if (!titleLabel)
        return false;
    titleLabel->setName("galleryTitle");
    titleLabel->enableOutline(kyr::Color4B::BLACK, 2);
    titleLabel->setPosition(Game::SCREEN_CENTER.x, NAVIGATION_Y);
    addChild(titleLabel, NAVIGATION_Z);
    // The first pass makes the left arrow by mirroring the picture, the second the right one. An
    // arrow that cannot be made is left out without failing the screen.
    for (const bool next : {false, true}) {
        auto* arrow = SmartButton::create("tips_arrow.png", "tips_arrow.png", "", kyr::ui::TextureResType::PLIST);
        if (!arrow)
            continue;
        arrow->setName(next ? "galleryNext" : "galleryPrev");
        arrow->setFlippedX(!next);
        arrow->setScale(ARROW_SCALE);
        arrow->setPosition(next ? Game::SCREEN_SIZE.width - ARROW_X : ARROW_X, NAVIGATION_Y);
        arrow->addClickEventListener([this, next](kyr::Ref*) { showPage(pageIndex + (next ? 1 : -1)); });
        addChild(arrow, NAVIGATION_Z);
    }
    const std::string wanted = kyr::Settings::getInstance()->get(PAGE_SETTING);
    // The call inside the condition already opens the page when the name matches. Page 0 is built
    // only for an empty or unknown name, and only the unknown one is logged.
    if (wanted.empty() || !showPage(wanted)) {
        if (!wanted.empty())
            kyr::log("GalleryScene: no page '%s'; showing the first", wanted.c_str());
        showPage(0);
    }
    scheduleUpdate();
    return true;
}

void GalleryScene::showPage(int index) {
    const auto& pages = GalleryPages::all();
    const int count = static_cast<int>(pages.size());
    // The remainder of a negative number is negative in C++, hence the added count. With 10 pages,
    // index -1 gives -1, then 9, and stays 9; index 10 gives 0. The list must hold at least one
    // page, as count is the divisor.
    pageIndex = ((index % count) + count) % count;
    if (pageNode)
        pageNode->removeFromParent();
    pageNode = kyr::Node::create();
    const GalleryPage& page = pages[static_cast<size_t>(pageIndex)];
    pageNode->setName("galleryPage_" + page.name);
    // Layer 0 lies above the background at -1 and below the navigation, so even a popup at 2005
    // inside the page stays under the arrows.
    addChild(pageNode, 0);
    page.build(pageNode);
    titleLabel->setString(std::to_string(pageIndex + 1) + "/" + std::to_string(count) + "  " + page.title);
}

bool GalleryScene::showPage(const std::string& name) {
    const auto& pages = GalleryPages::all();
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].name == name) {
            showPage(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void GalleryScene::update(float dt) {
    kyr::Scene::update(dt);
    if (pageNode)
        updateHeaders(pageNode, dt);
}
