// Text input hand-off between SDL and the field being edited.
#include "engine/input/TextInput.h"

#include <SDL.h>

namespace kyr {

// Routes SDL text events to the single attached client. attach and detach choose the client and
// switch SDL's text input, and handleEvent translates events into the same calls scripts can make
// directly. SDL is only touched once its video part is initialised, so those calls also work
// without a window.
TextInput* TextInput::getInstance() {
    static TextInput input;
    return &input;
}

void TextInput::attach(TextInputClient* newClient) {
    if (newClient == client)
        return;
    TextInputClient* previous = client;
    // Switched before the old client is told, so its callback already sees the new one. The client
    // is tested again afterwards because that callback may change it.
    client = newClient;
    if (previous)
        previous->didDetachFromTextInput();
    if (client && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StartTextInput();
}

void TextInput::detach(TextInputClient* leaving) {
    // A field that already lost the keyboard must not turn off text input for its successor.
    if (!leaving || leaving != client)
        return;
    client = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StopTextInput();
}

bool TextInput::handleEvent(const SDL_Event& event) {
    if (!client)
        return false;
    switch (event.type) {
    case SDL_TEXTINPUT:
        insertText(event.text.text);
        return true;
    case SDL_TEXTEDITING:
        // The text being composed; the result arrives as SDL_TEXTINPUT.
        setComposition(event.edit.text);
        return true;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_BACKSPACE) {
            deleteBackward();
            return true;
        }
        if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
            insertReturn();
            return true;
        }
        return false;
    case SDL_KEYUP:
        // Releases are consumed too, matching the presses taken above.
        return event.key.keysym.sym == SDLK_BACKSPACE || event.key.keysym.sym == SDLK_RETURN ||
               event.key.keysym.sym == SDLK_KP_ENTER;
    default:
        return false;
    }
}

void TextInput::insertText(const std::string& text) {
    if (client && !text.empty()) {
        client->setComposition("");
        client->insertText(text);
    }
}

void TextInput::setComposition(const std::string& text) {
    if (client)
        client->setComposition(text);
}

void TextInput::setInputRect(int x, int y, int width, int height) {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Rect rect{x, y, width, height};
    SDL_SetTextInputRect(&rect);
}

void TextInput::deleteBackward() {
    if (client)
        client->deleteBackward();
}

void TextInput::insertReturn() {
    if (client)
        client->insertReturn();
}

} // namespace kyr
