// Edit box: editing session, length limit and events.
#include "engine/ui/EditBox.h"

#include "engine/base/MainThreadQueue.h"
#include "engine/base/Utf8.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/platform/GLView.h"
#include "engine/ui/Scale9Sprite.h"

namespace kyr::ui {

namespace {
// Keeps the text, the input method's composition and the styles, and copies them into a single
// label through refreshLabel. A tap opens an editing session: the box attaches itself to the
// shared TextInput and receives typed text, deletions and return through the client methods.
// However the session is closed, it ends in endEditing, which drops the composition, stops
// watching for outside taps and tells the delegate. The editing flag guards both ends, so opening
// twice or closing twice has no further effect.
constexpr float TEXT_PADDING = 8.0f;
}

EditBox::EditBox() = default;

EditBox::~EditBox() {
    // Neither the shared text input nor the event dispatcher may keep pointing at a destroyed box;
    // the touch listener's callback captures this.
    TextInput::getInstance()->detach(this);
    watchOutsideTaps(false);
}

EditBox* EditBox::create(const Size& size, const std::string& backgroundName, TextureResType type) {
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackground(size, backgroundName, type)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool EditBox::initWithSizeAndBackground(const Size& size, const std::string& backgroundFile, TextureResType type) {
    if (!Widget::init())
        return false;
    backgroundName = backgroundFile;
    background = Scale9Sprite::create(backgroundFile, type);
    label = TextLabel::create("", "", fontSize);
    if (!background || !label)
        return false;
    addChild(background, -2);
    addChild(label, -1);
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    label->setVerticalAlignment(TextLabel::VAlignment::CENTER);
    label->setOverflow(TextLabel::Overflow::CLAMP);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // Set after both children exist, because onSizeChanged does nothing without a background and
    // would leave them unplaced.
    setContentSize(size);
    setTouchEnabled(true);
    addClickEventListener([this](Ref*) { openKeyboard(); });
    refreshLabel();
    return true;
}

void EditBox::onSizeChanged() {
    if (!background)
        return;
    background->setContentSize(contentSize);
    background->setPosition(contentSize.width / 2, contentSize.height / 2);
    // A box 200 wide gives a label 184 wide starting at x 8. The lower bound keeps boxes narrower
    // than 16 from asking for a negative width.
    label->setDimensions(std::max(0.0f, contentSize.width - 2 * TEXT_PADDING), contentSize.height);
    label->setPosition(TEXT_PADDING, contentSize.height / 2);
}

// --- Text and styles ---

void EditBox::setText(const std::string& value) {
    // The limit also applies to text set from code, but the delegate is not told; only edits made
    // through the text input report a change.
    text = maxLength > 0 ? utf8::truncate(value, static_cast<size_t>(maxLength)) : value;
    refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& value) {
    placeHolder = value;
    refreshLabel();
}

void EditBox::setFontName(const std::string& name) {
    fontName = name;
    refreshLabel();
}

void EditBox::setFontSize(float size) {
    fontSize = size;
    refreshLabel();
}

void EditBox::setFont(const std::string& name, float size) {
    fontName = name;
    fontSize = size;
    refreshLabel();
}

void EditBox::setFontColor(const Color3B& color) {
    setFontColor(Color4B(color));
}

void EditBox::setFontColor(const Color4B& color) {
    fontColor = color;
    refreshLabel();
}

void EditBox::setPlaceholderFontName(const std::string& name) {
    placeholderFontName = name;
    refreshLabel();
}

void EditBox::setPlaceholderFontSize(float size) {
    placeholderFontSize = size;
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    setPlaceholderFontColor(Color4B(color));
}

void EditBox::setPlaceholderFontColor(const Color4B& color) {
    placeholderColor = color;
    refreshLabel();
}

void EditBox::setMaxLength(int characters) {
    maxLength = characters;
    // Lowering the limit cuts the stored text at once through setText; raising or removing it
    // leaves the text as it is.
    if (maxLength > 0 && utf8::length(text) > static_cast<size_t>(maxLength))
        setText(text);
}

void EditBox::setInputFlag(InputFlag flag) {
    // Only PASSWORD has an effect here; any other flag turns masking off.
    password = flag == InputFlag::PASSWORD;
    refreshLabel();
}

void EditBox::refreshLabel() {
    if (!label)
        return;
    // A composition counts as content, so the placeholder disappears with its first character,
    // before anything is committed to the text.
    bool showPlaceholder = text.empty() && composition.empty();
    std::string shown = text;
    // One star per code point rather than per byte: three Japanese characters take nine bytes in
    // UTF-8 but show as three stars.
    if (password && !showPlaceholder)
        shown = std::string(utf8::length(text), '*');
    shown += composition;
    // An empty placeholder font name falls back to the text's font, whereas the placeholder's size
    // and colour are always its own.
    label->setFontName(showPlaceholder && !placeholderFontName.empty() ? placeholderFontName : fontName);
    label->setFontSize(showPlaceholder ? placeholderFontSize : fontSize);
    label->setTextColor(showPlaceholder ? placeholderColor : fontColor);
    label->enableWrap(inputMode == InputMode::ANY);
    label->setString(showPlaceholder ? placeHolder : shown);
}

// --- Editing ---

void EditBox::openKeyboard() {
    if (editing || !enabled)
        return;
    // Set before attaching, because insertText, deleteBackward and insertReturn ignore calls while
    // it is false.
    editing = true;
    TextInput::getInstance()->attach(this);
    // The input method's window opens below the field.
    if (Director* director = Director::peekInstance()) {
        if (GLView* view = director->getOpenGLView()) {
            // In node coordinates y grows upward, so a is the top left corner and b the bottom
            // right; with frame y growing downward both differences come out positive.
            Vec2 a = view->designToFrame(convertToWorldSpace(Vec2(0, contentSize.height)));
            Vec2 b = view->designToFrame(convertToWorldSpace(Vec2(contentSize.width, 0)));
            TextInput::getInstance()->setInputRect(static_cast<int>(a.x), static_cast<int>(a.y),
                                                   static_cast<int>(b.x - a.x), static_cast<int>(b.y - a.y));
        }
    }
    watchOutsideTaps(true);
    // Told last, when the session is fully set up, so the delegate may already call closeKeyboard
    // from here.
    if (delegate)
        delegate->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() {
    if (!editing)
        return;
    // If detaching calls back into didDetachFromTextInput, the session ends there, and the
    // endEditing below returns at its guard, so the delegate hears of the end once.
    TextInput::getInstance()->detach(this);
    endEditing();
}

void EditBox::endEditing() {
    if (!editing)
        return;
    // Cleared before anything else, so that a nested call to closeKeyboard or endEditing, for
    // example from the delegate, returns at once.
    editing = false;
    composition.clear();
    refreshLabel();
    watchOutsideTaps(false);
    if (delegate)
        delegate->editBoxEditingDidEnd(this);
}

void EditBox::didDetachFromTextInput() {
    endEditing();
}

void EditBox::setComposition(const std::string& value) {
    if (value == composition)
        return;
    composition = value;
    refreshLabel();
}

void EditBox::onExit() {
    // A field that leaves the scene must not hold on to the keyboard, so the session ends before
    // the base class exits.
    closeKeyboard();
    Widget::onExit();
}

void EditBox::insertText(const std::string& typed) {
    if (!editing)
        return;
    std::string accepted;
    // Line breaks in pasted or composed text end a single-line field's line: they are dropped there.
    for (char32_t c : utf8::toUtf32(typed))
        if (inputMode == InputMode::ANY || (c != U'\n' && c != U'\r'))
            utf8::append(accepted, c);
    if (maxLength > 0) {
        size_t have = utf8::length(text);
        // With a limit of 10 and 8 characters present there is room for 2, so a paste of five
        // keeps its first two. The comparison keeps the unsigned subtraction from wrapping round.
        size_t room = have >= static_cast<size_t>(maxLength) ? 0 : static_cast<size_t>(maxLength) - have;
        accepted = utf8::truncate(accepted, room);
    }
    // When the limit or the dropped line breaks leave nothing, the text is unchanged and no change
    // is reported.
    if (accepted.empty())
        return;
    text += accepted;
    refreshLabel();
    if (delegate)
        delegate->editBoxTextChanged(this, text);
}

void EditBox::deleteBackward() {
    if (!editing || text.empty())
        return;
    // Deletes a whole code point, since removing the last byte would break a multi-byte UTF-8
    // character. A letter followed by a combining accent takes two deletions.
    std::u32string chars = utf8::toUtf32(text);
    chars.pop_back();
    text = utf8::fromUtf32(chars);
    refreshLabel();
    if (delegate)
        delegate->editBoxTextChanged(this, text);
}

void EditBox::insertReturn() {
    if (!editing)
        return;
    if (inputMode == InputMode::ANY) {
        // Goes through insertText so that a line break counts towards the length limit and is
        // reported as a change.
        insertText("\n");
        return;
    }
    // The delegate may drop the last other reference to the box in its callback, and closeKeyboard
    // still needs the object afterwards.
    RefPtr<EditBox> keep(this);
    if (delegate)
        delegate->editBoxReturn(this);
    closeKeyboard();
}

// A tap anywhere outside the field while editing ends editing; the tap itself goes on to what lies there.
void EditBox::watchOutsideTaps(bool on) {
    Director* director = Director::peekInstance();
    // Switching off also works when the director is gone: the listener is then released without
    // being removed from a dispatcher.
    if (!on || !director) {
        if (outsideListener) {
            if (director)
                director->getEventDispatcher()->removeEventListener(outsideListener);
            outsideListener->release();
            outsideListener = nullptr;
        }
        return;
    }
    // One listener is enough for a session, so a repeated request keeps the existing one.
    if (outsideListener)
        return;
    outsideListener = EventListenerTouchOneByOne::create();
    outsideListener->retain();
    outsideListener->onTouchBegan = [this](Touch* touch, Event*) {
        // Closed after the dispatch, since closing removes this very listener.
        if (editing && !hitTest(touch->getLocation()))
            MainThreadQueue::getInstance()->post([keep = RefPtr<EditBox>(this)] { keep->closeKeyboard(); });
        return false;
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(outsideListener, -1);
}

void EditBox::appendLookupNames(std::vector<std::string>& names) const {
    if (!backgroundName.empty())
        names.push_back(backgroundName);
}

} // namespace kyr::ui
