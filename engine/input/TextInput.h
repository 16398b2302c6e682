// Keyboard and input-method text for the one text field being edited, fed from SDL's text input events.
#pragma once

#include <string>

union SDL_Event;

namespace kyr {

// What a text field implements to receive typed text.
class TextInputClient {
public:
    virtual ~TextInputClient() = default;
    // Composed text (UTF-8), one or more characters.
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    // The return key.
    virtual void insertReturn() = 0;
    // Another field took the keyboard (or it was closed from outside).
    virtual void didDetachFromTextInput() {}
    // The input method's text being composed (not yet typed); empty when the composition ends.
    virtual void setComposition(const std::string&) {}
};

// One client at a time. While a client is attached, SDL text input is on, and the view's event loop hands the
// text, backspace and return events here (handleEvent) instead of to the key listeners. Main thread only.
class TextInput final {
public:
    static TextInput* getInstance();

    void attach(TextInputClient* client);
    // Detaches the client if it is the attached one (it is not told).
    void detach(TextInputClient* client);
    [[nodiscard]] TextInputClient* getClient() const { return client; }
    [[nodiscard]] bool isActive() const { return client != nullptr; }

    // Called by the view for every SDL event; true when the event was text input and is consumed.
    bool handleEvent(const SDL_Event& event);
    // The same input without SDL (tests, scripts).
    void insertText(const std::string& text);
    void deleteBackward();
    void insertReturn();
    void setComposition(const std::string& text);
    // Where the field sits on the screen (frame pixels, top-left origin), so the input method's window can
    // open beside it.
    void setInputRect(int x, int y, int width, int height);

private:
    TextInputClient* client = nullptr;
};

} // namespace kyr
