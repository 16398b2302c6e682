// Engine-drawn host panel.
#include "hosts/desktop/DesktopOverlay.h"

#include "engine/actions/InstantActions.h"
#include "engine/director/Director.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace desktop {
namespace {
const char* const FONT = "fonts/HiraginoSans-W6.ttc";
constexpr float PANEL_WIDTH = 560.0f;
constexpr float TITLE_SIZE = 34.0f;
constexpr float LINE_SIZE = 26.0f;
constexpr float LINE_GAP = 12.0f;
constexpr float CHOICE_HEIGHT = 72.0f;
constexpr float PADDING = 32.0f;
const kyr::Color4B DIM(0, 0, 0, 170);
const kyr::Color4B PANEL(34, 40, 64, 245);
const kyr::Color4B CHOICE(236, 128, 42, 255);
} // namespace

DesktopOverlay* DesktopOverlay::create(const std::string& title, const std::vector<std::string>& lines,
                                       std::vector<Choice> choices) {
    // Until autorelease the object belongs to this function, so a failed init or setup deletes it
    // and returns null. Afterwards the caller has nothing to delete; present() hands the panel to
    // the scene.
    auto* overlay = new DesktopOverlay();
    if (!overlay->init() || !overlay->setup(title, lines, std::move(choices))) {
        delete overlay;
        return nullptr;
    }
    overlay->autorelease();
    return overlay;
}

bool DesktopOverlay::setup(const std::string& title, const std::vector<std::string>& lines, std::vector<Choice> list) {
    choices = std::move(list);
    setName("DesktopOverlay");
    auto* director = kyr::Director::getInstance();
    kyr::Size visible = director->getVisibleSize();
    kyr::Vec2 origin = director->getVisibleOrigin();
    setContentSize(visible);
    setPosition(origin);

    addChild(kyr::LayerColor::create(DIM, visible.width, visible.height));

    // Lay the panel out from the top: title, lines, then the choices.
    std::vector<kyr::Label*> texts;
    // Text that cannot be made into a label is left out before measuring, so it takes no room in
    // the panel.
    if (auto* label = kyr::Label::createWithTTF(title, FONT, TITLE_SIZE))
        texts.push_back(label);
    for (const auto& line : lines)
        if (auto* label = kyr::Label::createWithTTF(line, FONT, LINE_SIZE))
            texts.push_back(label);
    // The height has to be known before anything is placed, because positions count up from the
    // bottom. Padding takes 64, each label its own height plus 12, and each choice 72 + 12, so two
    // choices add 168.
    float height = PADDING * 2;
    for (auto* label : texts)
        height += label->getContentSize().height + LINE_GAP;
    height += static_cast<float>(choices.size()) * (CHOICE_HEIGHT + LINE_GAP);

    auto* panel = kyr::LayerColor::create(PANEL, PANEL_WIDTH, height);
    panel->setPosition((visible.width - PANEL_WIDTH) / 2, (visible.height - height) / 2);
    addChild(panel);
    // y is the top edge of the next item and moves down as items are placed, using the same sizes
    // and gaps as the sum above. The two must change together or the content no longer fits the
    // panel.
    float y = height - PADDING;
    for (auto* label : texts) {
        // Anchored at the middle of its top edge, so a label hangs down from y and is centred
        // across the panel.
        label->setAnchorPoint(kyr::Vec2(0.5f, 1.0f));
        label->setPosition(PANEL_WIDTH / 2, y);
        panel->addChild(label);
        y -= label->getContentSize().height + LINE_GAP;
    }
    for (const auto& choice : choices) {
        auto* box = kyr::LayerColor::create(CHOICE, PANEL_WIDTH - PADDING * 2, CHOICE_HEIGHT);
        // A box is placed by its lower left corner, so its height is taken off to bring its top to
        // y. Its width is 560 - 64 = 496.
        box->setPosition(PADDING, y - CHOICE_HEIGHT);
        box->setName(choice.label);
        if (auto* label = kyr::Label::createWithTTF(choice.label, FONT, LINE_SIZE)) {
            label->setPosition((PANEL_WIDTH - PADDING * 2) / 2, CHOICE_HEIGHT / 2);
            box->addChild(label);
        }
        panel->addChild(box);
        // Kept in the same order as choices, since the touch handler passes a box's index to
        // choose().
        choiceNodes.push_back(box);
        y -= CHOICE_HEIGHT + LINE_GAP;
    }

    auto* touch = kyr::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    // Claims each touch wherever it lands, so with swallowing on, the nodes beneath do not react
    // while the panel is up.
    touch->onTouchBegan = [](kyr::Touch*, kyr::Event*) { return true; };
    touch->onTouchEnded = [this](kyr::Touch* t, kyr::Event*) {
        // Without choices, a tap anywhere closes the panel. With choices, only a release inside a
        // box counts, and a tap elsewhere leaves the panel open.
        if (choices.empty()) {
            close();
            return;
        }
        for (size_t i = 0; i < choiceNodes.size(); ++i) {
            kyr::Vec2 local = choiceNodes[i]->convertTouchToNodeSpace(t);
            kyr::Size size = choiceNodes[i]->getContentSize();
            if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) {
                choose(i);
                return;
            }
        }
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);

    auto* keys = kyr::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](kyr::KeyCode key, kyr::Event* event) {
        if (key != kyr::KeyCode::KEY_BACK)
            return;
        // The panel is modal, like its swallowed touches: the back key that closes it goes no further.
        event->stopPropagation();
        // The back key picks the last choice, so callers should put the one that means dismissal
        // at the end.
        if (choices.empty())
            close();
        else
            choose(choices.size() - 1);
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

bool DesktopOverlay::present() {
    auto* scene = kyr::Director::getInstance()->getRunningScene();
    // Without a running scene nothing is attached, and the caller learns it from the result.
    if (!scene)
        return false;
    scene->addChild(this, Z_ORDER);
    return true;
}

void DesktopOverlay::choose(size_t index) {
    if (closed || index >= choices.size())
        return;
    // The callback is copied out and run after close(), so it finds this panel already closed and
    // may present another. The closed check above keeps a second tap or key from running a
    // callback twice.
    auto chosen = choices[index].chosen;
    close();
    if (chosen)
        chosen();
}

void DesktopOverlay::close() {
    if (closed)
        return;
    // Touch and key handlers may both get here before the node is removed; the flag lets only the
    // first one through. Hiding it makes the panel vanish at once although removal comes later.
    closed = true;
    setVisible(false);
    // Removal waits for the next action step, outside the touch walk that may have led here.
    runAction(kyr::RemoveSelf::create());
}

} // namespace desktop
