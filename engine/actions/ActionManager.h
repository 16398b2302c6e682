// Runs the actions of every node: started when added, stepped once per frame, released when done.
#pragma once

#include <cstddef>
#include <vector>

namespace kyr {

class Action;
class Node;

// Retains each action and its target while the action runs, so an action may remove its own target
// from the tree (RemoveSelf) safely. Actions of a paused target are kept but not stepped. Actions may
// add and remove actions (their own included) while the manager runs.
class ActionManager final {
public:
    ~ActionManager();

    // Starts the action on the target.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // The first running action of the target with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    [[nodiscard]] Action* getActionByTag(int tag, const Node* target) const;
    [[nodiscard]] size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    [[nodiscard]] size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Entry {
        Action* action = nullptr;
        Node* target = nullptr;
        bool removed = false;
    };
    void purge();
    [[nodiscard]] bool isPaused(const Node* target) const;

    std::vector<Entry> entries;
    std::vector<Node*> pausedTargets;
    bool updating = false;
};

} // namespace kyr
