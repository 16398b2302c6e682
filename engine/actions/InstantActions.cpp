// Instant actions.
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace kyr {
namespace {
// Carries out one-shot effects on the target, or calls a function, from update(), whatever
// progress value it is given. The create functions return autoreleased objects, so a caller that
// keeps one must retain it.
template <typename T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
} // namespace

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->function = std::move(function);
    return autoreleased(action);
}

void CallFunc::update(float) {
    if (function) {
        // The function may stop this very action; keep it alive until the call returns.
        retain();
        // The local copy lives to the end of the block, past release(), which may destroy this
        // action along with its member. Nothing after that call may touch the action.
        auto call = function;
        call();
        release();
    }
}

CallFunc* CallFunc::clone() const {
    // Copying the function copies what it captured by value, while captured pointers and
    // references still lead to the same objects.
    return CallFunc::create(function);
}

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(float) {
    if (target)
        target->setVisible(true);
}
Show* Show::clone() const {
    return Show::create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(float) {
    if (target)
        target->setVisible(false);
}
Hide* Hide::clone() const {
    return Hide::create();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->cleanup = cleanup;
    return autoreleased(action);
}

void RemoveSelf::update(float) {
    // The removal comes last, as the node or this action may not outlive it.
    if (target)
        target->removeFromParentAndCleanup(cleanup);
}

RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(cleanup);
}

} // namespace kyr
