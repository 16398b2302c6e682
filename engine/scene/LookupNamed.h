// A node that answers to more names than its own in lookups by name: the test scripts' `tap NAME` and
// `expect-visible NAME`, and tree dumps. A button, for example, answers to the frame or file name of
// its normal image, so that scripts can say `tap btn_play.png`.
#pragma once

#include <string>
#include <vector>

namespace kyr {

// Mixed into a Node subclass (class Button : public Node, public LookupNamed). Lookups find it with
// dynamic_cast, so the node needs nothing else.
class LookupNamed {
public:
    virtual ~LookupNamed() = default;
    // Appends the names this node answers to besides Node::getName (image frame or file names).
    virtual void appendLookupNames(std::vector<std::string>& names) const = 0;
    // Whether a tap on this node would reach it now (an enabled, touch-enabled widget). A lookup for
    // `tap` skips nodes that answer false.
    [[nodiscard]] virtual bool isLookupTouchable() const { return true; }
};

} // namespace kyr
