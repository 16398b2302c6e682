// A full-screen panel the desktop host draws with the engine over the running scene: a title, lines
// of text and optional buttons. Used where a phone's platform would show its own screens (the
// game-services lists, the review prompt).
#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace desktop {

class DesktopOverlay final : public kyr::Node {
public:
    struct Choice {
        std::string label;
        std::function<void()> chosen;
    };
    static constexpr int Z_ORDER = 20000;

    // Without choices a tap anywhere or the back key closes it; with choices only a choice does (the
    // back key picks the last one).
    static DesktopOverlay* create(const std::string& title, const std::vector<std::string>& lines,
                                  std::vector<Choice> choices = {});
    // Adds the overlay to the running scene; false when there is none.
    bool present();
    void close();

private:
    bool setup(const std::string& title, const std::vector<std::string>& lines, std::vector<Choice> list);
    void choose(size_t index);

    std::vector<Choice> choices;
    std::vector<kyr::Node*> choiceNodes; // children
    bool closed = false;
};

} // namespace desktop
