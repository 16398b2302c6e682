// The action manager: starts, steps and retires actions.
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace kyr {

// Keeps a list of action and target pairs, each holding one reference to both, and steps the live
// ones on every update. Removal happens in two phases: an entry is first marked removed and its
// action stopped, then purge drops the entry and releases both references. While update walks the
// list, purging waits until the walk ends, so indices stay valid. Pauses are kept per target in a
// separate list. Destruction releases the remaining entries without calling stop on their actions.
ActionManager::~ActionManager() {
    for (auto& entry : entries) {
        if (!entry.removed) {
            entry.removed = true;
            entry.action->release();
            entry.target->release();
        }
    }
    entries.clear();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target)
        return;
    for (const auto& entry : entries)
        if (!entry.removed && entry.action == action)
            return; // already running
    action->retain();
    target->retain();
    // The pause belongs to the target, not to this action: passing true also halts its other
    // actions, and passing false does not resume a target that is already paused.
    if (paused && !isPaused(target))
        pausedTargets.push_back(target);
    // The entry is listed before the start, so lookups made from within startWithTarget already
    // find the action.
    entries.push_back(Entry{action, target, false});
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    for (auto& entry : entries) {
        if (!entry.removed) {
            // Marked before stop runs, so a removal called from inside stop skips this entry and
            // does not stop it twice.
            entry.removed = true;
            entry.action->stop();
        }
    }
    if (!updating)
        purge();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto& entry : entries) {
        if (!entry.removed && entry.target == target) {
            entry.removed = true;
            entry.action->stop();
        }
    }
    // Clearing a target's actions also forgets its pause, so a later addAction with paused false
    // runs at once.
    pausedTargets.erase(std::remove(pausedTargets.begin(), pausedTargets.end(), target), pausedTargets.end());
    if (!updating)
        purge();
}

void ActionManager::removeAction(Action* action) {
    for (auto& entry : entries) {
        if (!entry.removed && entry.action == action) {
            entry.removed = true;
            entry.action->stop();
            // One match is enough, since addAction refuses an action that already has a live
            // entry.
            break;
        }
    }
    if (!updating)
        purge();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& entry : entries) {
        if (!entry.removed && entry.target == target && entry.action->getTag() == tag) {
            entry.removed = true;
            entry.action->stop();
            break;
        }
    }
    if (!updating)
        purge();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    for (auto& entry : entries) {
        if (!entry.removed && entry.target == target && entry.action->getTag() == tag) {
            entry.removed = true;
            entry.action->stop();
        }
    }
    if (!updating)
        purge();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& entry : entries)
        if (!entry.removed && entry.target == target && entry.action->getTag() == tag)
            return entry.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(),
                                             [&](const Entry& e) { return !e.removed && e.target == target; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.removed; }));
}

void ActionManager::pauseTarget(Node* target) {
    // Checking first keeps each target in the list at most once.
    if (!isPaused(target))
        pausedTargets.push_back(target);
}

void ActionManager::resumeTarget(Node* target) {
    pausedTargets.erase(std::remove(pausedTargets.begin(), pausedTargets.end(), target), pausedTargets.end());
}

bool ActionManager::isPaused(const Node* target) const {
    return std::find(pausedTargets.begin(), pausedTargets.end(), target) != pausedTargets.end();
}

void ActionManager::update(float dt) {
    // Only the outermost update clears the flag and purges. If a nested call did so, entries would
    // shift under the outer walk's index.
    bool outer = !updating;
    updating = true;
    // Actions added during the walk start now and are first stepped in the next frame.
    size_t count = entries.size();
    for (size_t i = 0; i < count && i < entries.size(); ++i) {
        if (entries[i].removed || isPaused(entries[i].target))
            continue;
        // The pointer stays valid through the step even if the action removes itself, because the
        // entry's reference is not released until purge.
        Action* action = entries[i].action;
        action->step(dt);
        // The step may have added entries (reallocating) or removed this one.
        Entry& entry = entries[i];
        // An entry removed during its own step has already been stopped by the removing call, so
        // it is skipped here.
        if (!entry.removed && action->isDone()) {
            entry.removed = true;
            action->stop();
        }
    }
    if (outer) {
        // Cleared before purge, so removals made by nodes destroyed there are purged at once
        // instead of waiting for the next update.
        updating = false;
        purge();
    }
}

void ActionManager::purge() {
    std::vector<Entry> kept;
    std::vector<Entry> retired;
    kept.reserve(entries.size());
    // Copying in list order keeps the surviving actions running in the order they were added.
    for (auto& entry : entries)
        (entry.removed ? retired : kept).push_back(entry);
    entries.swap(kept);
    // Release after the list is consistent: releasing a target may destroy nodes that touch the manager.
    for (auto& entry : retired) {
        entry.action->release();
        entry.target->release();
    }
    // A pause only matters while the target has actions (which retain it); forgetting the others means
    // no address of a destroyed node is kept. New actions of a stopped node arrive paused anyway.
    pausedTargets.erase(std::remove_if(pausedTargets.begin(), pausedTargets.end(),
                                       [&](Node* t) { return getNumberOfRunningActionsInTarget(t) == 0; }),
                        pausedTargets.end());
}

} // namespace kyr
