// A one-line (or multi-line) text field over a nine-slice background, typed into through SDL text input.
#pragma once

#include "engine/input/TextInput.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Widget.h"

#include <string>

namespace kyr {
class EventListenerTouchOneByOne;
}

namespace kyr::ui {

class EditBox;
class Scale9Sprite;

// The field's events; all run on the main thread.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox*) {}
};

// A tap opens the keyboard (editing began); typed text is inserted up to the maximum length, counted in
// characters (code points), so that Japanese input counts right; each change reports text changed. The return
// key of a single-line field reports return and then ends editing (the "done" key); in a multi-line field it
// inserts a line break. A tap outside the field, another field taking the keyboard, closeKeyboard or the field
// leaving the scene end editing too.
class EditBox : public Widget, public TextInputClient {
public:
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag { PASSWORD, SENSITIVE, INITIAL_CAPS_WORD, INITIAL_CAPS_SENTENCE, INITIAL_CAPS_ALL_CHARACTERS };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

    static EditBox* create(const Size& size, const std::string& background,
                           TextureResType type = TextureResType::LOCAL);
    ~EditBox() override;
    virtual bool initWithSizeAndBackground(const Size& size, const std::string& background, TextureResType type);

    void setText(const std::string& text);
    [[nodiscard]] const std::string& getText() const { return text; }
    void setPlaceHolder(const std::string& text);
    [[nodiscard]] const std::string& getPlaceHolder() const { return placeHolder; }
    void setFontName(const std::string& name);
    void setFontSize(float size);
    void setFont(const std::string& name, float size);
    void setFontColor(const Color3B& color);
    void setFontColor(const Color4B& color);
    void setPlaceholderFontName(const std::string& name);
    void setPlaceholderFontSize(float size);
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color4B& color);
    // 0 or less: no limit.
    void setMaxLength(int characters);
    [[nodiscard]] int getMaxLength() const { return maxLength; }
    void setInputMode(InputMode mode) { inputMode = mode; }
    [[nodiscard]] InputMode getInputMode() const { return inputMode; }
    void setInputFlag(InputFlag flag);
    void setReturnType(KeyboardReturnType type) { returnType = type; }
    [[nodiscard]] KeyboardReturnType getReturnType() const { return returnType; }
    void setDelegate(EditBoxDelegate* value) { delegate = value; }
    [[nodiscard]] EditBoxDelegate* getDelegate() const { return delegate; }

    void openKeyboard();
    void closeKeyboard();
    [[nodiscard]] bool isEditing() const { return editing; }

    [[nodiscard]] TextLabel* getTextLabel() const { return label; }
    [[nodiscard]] Scale9Sprite* getBackground() const { return background; }

    // TextInputClient
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void insertReturn() override;
    void didDetachFromTextInput() override;
    void setComposition(const std::string& text) override;
    [[nodiscard]] const std::string& getComposition() const { return composition; }

    void onExit() override;
    void appendLookupNames(std::vector<std::string>& names) const override;

protected:
    EditBox();
    void onSizeChanged() override;

private:
    void refreshLabel();
    void endEditing();
    void watchOutsideTaps(bool on);

    Scale9Sprite* background = nullptr; // child
    TextLabel* label = nullptr;         // child
    std::string backgroundName;
    std::string text;
    std::string composition; // the input method's text being composed, shown after the text
    std::string placeHolder;
    std::string fontName;
    float fontSize = 20.0f;
    Color4B fontColor = Color4B::WHITE;
    std::string placeholderFontName;
    float placeholderFontSize = 20.0f;
    Color4B placeholderColor = Color4B(128, 128, 128, 255);
    int maxLength = 0;
    InputMode inputMode = InputMode::SINGLE_LINE;
    bool password = false;
    KeyboardReturnType returnType = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* delegate = nullptr;
    bool editing = false;
    EventListenerTouchOneByOne* outsideListener = nullptr; // retained while editing
};

} // namespace kyr::ui
