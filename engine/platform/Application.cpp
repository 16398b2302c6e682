// The application delegate and the windowed frame loop.
#include "engine/platform/Application.h"

#include "engine/director/Director.h"
#include "engine/platform/GLView.h"

#include <SDL.h>

namespace kyr {

namespace {
Application* current = nullptr;
}

Application::Application() {
    current = this;
}

Application::~Application() {
    if (current == this)
        current = nullptr;
}

Application* Application::getInstance() {
    return current;
}

int Application::run() {
    initGLContextAttrs();
    applicationWillLaunch();
    if (!applicationDidFinishLaunching())
        return 1;
    Director* director = Director::getInstance();
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    for (;;) {
        GLView* view = director->getOpenGLView();
        if (!view || view->windowShouldClose() || director->isEndRequested())
            break;
        view->pollEvents();
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / static_cast<double>(frequency);
        last = now;
        // A long stall (debugger, suspended laptop) must not make the game jump ahead.
        if (dt > 0.25)
            dt = director->getAnimationInterval();
        director->mainLoop(static_cast<float>(dt));
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
        double wait = director->getAnimationInterval() - spent;
        if (!director->isAnimating())
            wait = 0.1; // in the background: stay responsive to events without spinning
        if (wait > 0.0)
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    return 0;
}

} // namespace kyr
