// Text widget.
#include "engine/ui/Text.h"

namespace kyr::ui {

// Wraps one text label in a widget and keeps the widget's size equal to the label's. Setters that
// can alter the layout pass the change to the label and then call fitToLabel, which measures the
// label again and recentres it. The label is created in init and used without a null check by most
// methods, so init must have succeeded before they are called.
Text::Text() = default;

Text* Text::create() {
    return create("", "Thonburi", 10.0f);
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto* widget = new Text();
    if (!widget->init(text, fontName, fontSize)) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

bool Text::init() {
    return init("", "Thonburi", 10.0f);
}

bool Text::init(const std::string& text, const std::string& name, float size) {
    if (!Widget::init())
        return false;
    fontName = name;
    fontSize = size;
    renderer = TextLabel::create(text, name, size);
    if (!renderer)
        return false;
    // The negative order draws the label behind children added at order 0 or above.
    addChild(renderer, -1);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    fitToLabel();
    return true;
}

void Text::fitToLabel() {
    // The label is brought up to date first, otherwise the size read next could belong to the old
    // text or font.
    renderer->updateContent();
    // The qualified call goes straight to the node and skips any override of setContentSize, which
    // is why onSizeChanged is called by hand afterwards.
    Node::setContentSize(renderer->getContentSize());
    onSizeChanged();
}

void Text::onSizeChanged() {
    // The size may change before init has created the label. Otherwise the label sits in the
    // middle, at (60, 15) for a 120 x 30 widget.
    if (renderer)
        renderer->setPosition(contentSize.width / 2, contentSize.height / 2);
}

void Text::setString(const std::string& text) {
    renderer->setString(text);
    fitToLabel();
}

const std::string& Text::getString() const {
    return renderer->getString();
}

int Text::getStringLength() const {
    return renderer->getStringLength();
}

void Text::setFontSize(float size) {
    fontSize = size;
    renderer->setFontSize(size);
    fitToLabel();
}

void Text::setFontName(const std::string& name) {
    fontName = name;
    renderer->setFontName(name);
    fitToLabel();
}

void Text::setTextColor(const Color4B& color) {
    // A colour does not alter the label's size, so no new fit is needed, unlike in the other
    // setters.
    renderer->setTextColor(color);
}

const Color4B& Text::getTextColor() const {
    return renderer->getTextColor();
}

void Text::setTextAreaSize(const Size& size) {
    renderer->setDimensions(size.width, size.height);
    fitToLabel();
}

Size Text::getTextAreaSize() const {
    return renderer->getDimensions();
}

void Text::setTextHorizontalAlignment(Label::HAlignment alignment) {
    renderer->setHorizontalAlignment(alignment);
    fitToLabel();
}

Label::HAlignment Text::getTextHorizontalAlignment() const {
    return renderer->getHorizontalAlignment();
}

void Text::setTextVerticalAlignment(TextLabel::VAlignment alignment) {
    renderer->setVerticalAlignment(alignment);
    fitToLabel();
}

TextLabel::VAlignment Text::getTextVerticalAlignment() const {
    return renderer->getVerticalAlignment();
}

void Text::enableShadow(const Color4B& color, const Size& offset, int blur) {
    renderer->enableShadow(color, offset, blur);
    fitToLabel();
}

void Text::enableOutline(const Color4B& color, int size) {
    renderer->enableOutline(color, size);
    fitToLabel();
}

void Text::enableGlow(const Color4B& color) {
    renderer->enableGlow(color);
    fitToLabel();
}

void Text::disableEffect() {
    renderer->disableEffect();
    fitToLabel();
}

Sprite* Text::getLetter(int index) {
    return renderer->getLetter(index);
}

Size Text::getAutoRenderSize() const {
    // Updates and measures the label only; the widget's own content size is not touched.
    renderer->updateContent();
    return renderer->getContentSize();
}

void Text::onPressStateChangedToNormal() {
    if (touchScaleChangeEnabled)
        renderer->setScale(normalScale);
}

void Text::onPressStateChangedToPressed() {
    // The scale goes on the label, not on the widget, so the content size and the layout around it
    // stay the same. With the default values the label grows from 1 to 1.5.
    if (touchScaleChangeEnabled)
        renderer->setScale(normalScale + pressedScaleOffset);
}

void Text::onPressStateChangedToDisabled() {}

void Text::appendLookupNames(std::vector<std::string>& names) const {
    // The displayed text itself serves as the lookup name, so it changes with setString; an empty
    // text adds no name.
    if (renderer && !renderer->getString().empty())
        names.push_back(renderer->getString());
}

} // namespace kyr::ui
