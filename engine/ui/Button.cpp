// Button looks, press zoom and flips.
#include "engine/ui/Button.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/TextureLoading.h"

namespace kyr::ui {

namespace {
// Shows one of three child sprites according to the press state, with an optional label above
// them. Loading a picture records its name and whether it loaded, and the state hooks use those
// flags to choose a sprite and a zoom. The hooks all end in showOnly, which sets visibility, flip
// and zoom together. Loads and flips finish with showCurrentLook, so a change made in the middle
// of a press appears at once.
constexpr int LOOK_Z = -2;
constexpr int TITLE_Z = -1;
} // namespace

Button::Button() = default;
Button::~Button() = default;

Button* Button::create() {
    return create("", "", "", TextureResType::LOCAL);
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    auto* button = new Button();
    if (!button->init(normal, pressed, disabled, type)) {
        // Deleted directly, because the button joins the autorelease pool only after a successful
        // init.
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool Button::init() {
    return init("", "", "", TextureResType::LOCAL);
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type) {
    if (!Widget::init())
        return false;
    normalRenderer = Sprite::create();
    clickedRenderer = Sprite::create();
    disabledRenderer = Sprite::create();
    if (!normalRenderer || !clickedRenderer || !disabledRenderer)
        return false;
    addChild(normalRenderer, LOOK_Z);
    addChild(clickedRenderer, LOOK_Z);
    addChild(disabledRenderer, LOOK_Z);
    // Colour and opacity of the button reach its looks and what sits on them.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    for (Sprite* look : {normalRenderer, clickedRenderer, disabledRenderer}) {
        look->setCascadeColorEnabled(true);
        look->setCascadeOpacityEnabled(true);
    }
    // Has to follow the creation of the sprites, since the loaders fill them and the normal one
    // reads its sprite's size.
    loadTextures(normal, pressed, disabled, type);
    setTouchEnabled(true);
    return true;
}

// --- Looks ---

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadInto(Sprite* renderer, const std::string& name, TextureResType type, bool& loaded) {
    // The flag decides later whether a state shows its own picture or falls back to the normal
    // one.
    loaded = loadSpriteTexture(renderer, name, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    normalName = name;
    normalType = type;
    loadInto(normalRenderer, name, type, normalLoaded);
    // A normal picture that fails to load makes the button's content size zero, whatever size it
    // had before.
    normalSize = normalLoaded ? normalRenderer->getContentSize() : Size::ZERO;
    setContentSize(normalSize);
    showCurrentLook();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    pressedName = name;
    loadInto(clickedRenderer, name, type, pressedLoaded);
    // A pressed picture leaves the content size alone, so the looks are centred here directly.
    layoutRenderers();
    showCurrentLook();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    disabledName = name;
    loadInto(disabledRenderer, name, type, disabledLoaded);
    layoutRenderers();
    showCurrentLook();
}

void Button::onSizeChanged() {
    layoutRenderers();
}

void Button::layoutRenderers() {
    Vec2 centre(contentSize.width / 2, contentSize.height / 2);
    for (Sprite* look : {normalRenderer, clickedRenderer, disabledRenderer})
        if (look)
            look->setPosition(centre);
    if (titleRenderer)
        titleRenderer->setPosition(centre);
}

void Button::showOnly(Sprite* shown, float zoom) {
    for (Sprite* look : {normalRenderer, clickedRenderer, disabledRenderer}) {
        if (!look)
            continue;
        // Hidden looks go back to a zoom of 1, so none keeps the scale of an earlier press.
        float z = look == shown ? zoom : 1.0f;
        look->setVisible(look == shown);
        // The sign carries the flip and the magnitude the zoom: flipped with zoom 1.1 gives -1.1.
        // The scale is overwritten on each call, so one set on a look from elsewhere lasts only
        // until the next state, picture or flip change.
        look->setScaleX((flipX ? -1.0f : 1.0f) * z);
        look->setScaleY((flipY ? -1.0f : 1.0f) * z);
    }
    // The title follows the zoom but is not mirrored, so its text stays readable on a flipped
    // button.
    if (titleRenderer)
        titleRenderer->setScale(zoom);
}

// After a picture or a flip changed: the look of the current state, through this class's own hooks, so that a
// subclass's hooks hear state changes only.
void Button::showCurrentLook() {
    // Disabled is tested first, so a button that is both disabled and highlighted shows its
    // disabled look.
    if (!bright)
        Button::onPressStateChangedToDisabled();
    else if (highlighted)
        Button::onPressStateChangedToPressed();
    else
        Button::onPressStateChangedToNormal();
}

void Button::onPressStateChangedToNormal() {
    showOnly(normalRenderer, 1.0f);
}

void Button::onPressStateChangedToPressed() {
    // With a pressed picture the zoom depends on the pressed action. Without one the normal
    // picture is zoomed either way, by default to 1.1, as that is the only visible change.
    if (pressedLoaded)
        showOnly(clickedRenderer, pressedActionEnabled ? 1.0f + zoomScale : 1.0f);
    else
        showOnly(normalRenderer, 1.0f + zoomScale);
}

void Button::onPressStateChangedToDisabled() {
    showOnly(disabledLoaded ? disabledRenderer : normalRenderer, 1.0f);
}

void Button::setFlippedX(bool value) {
    Node::setFlippedX(value);
    // Kept here as well because showOnly rewrites both scales and needs the flip to build their
    // signs.
    flipX = value;
    showCurrentLook();
}

void Button::setFlippedY(bool value) {
    Node::setFlippedY(value);
    flipY = value;
    showCurrentLook();
}

// --- Title ---

void Button::ensureTitle() {
    // The title setters all come through here first, so they work in any order, and setting only a
    // font size already creates an empty label.
    if (titleRenderer)
        return;
    titleRenderer = TextLabel::create("", "", 12.0f);
    titleRenderer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addChild(titleRenderer, TITLE_Z);
    // Creating the label does not change the button's size, so the label has to be centred
    // explicitly.
    layoutRenderers();
}

void Button::setTitleText(const std::string& text) {
    ensureTitle();
    titleRenderer->setString(text);
}

std::string Button::getTitleText() const {
    // Reading the title does not create the label; a button without one returns an empty string.
    return titleRenderer ? titleRenderer->getString() : std::string();
}

void Button::setTitleFontName(const std::string& fontName) {
    ensureTitle();
    titleRenderer->setFontName(fontName);
}

void Button::setTitleFontSize(float size) {
    ensureTitle();
    titleRenderer->setFontSize(size);
}

void Button::setTitleColor(const Color3B& color) {
    ensureTitle();
    titleRenderer->setTextColor(Color4B(color));
}

void Button::appendLookupNames(std::vector<std::string>& names) const {
    // Only the normal picture's name is added, and the names already in the list are kept.
    if (!normalName.empty())
        names.push_back(normalName);
}

} // namespace kyr::ui
