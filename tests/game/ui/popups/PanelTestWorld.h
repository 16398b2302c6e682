// The running scene of UiTestWorld with the shipped catalogue and player progress, for the card pack panel and
// the popups around it: lookups by node name and taps on named nodes.
#pragma once

#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "tests/game/ui/UiTestWorld.h"

class PanelTestWorld : public UiTestWorld {
protected:
    GameManager* gameManager() { return Game::getInstance()->getGameManager(); }
    CardManager* cardManager() { return gameManager()->getCardManager(); }

    // The first node of that name under root, depth first in child order; null when there is none.
    static kyr::Node* find(kyr::Node* root, const std::string& name) {
        if (!root)
            return nullptr;
        if (root->getName() == name)
            return root;
        for (kyr::Node* child : root->getChildren())
            if (kyr::Node* found = find(child, name))
                return found;
        return nullptr;
    }
    static int count(kyr::Node* root, const std::string& name) {
        if (!root)
            return 0;
        int n = root->getName() == name ? 1 : 0;
        for (kyr::Node* child : root->getChildren())
            n += count(child, name);
        return n;
    }
    // Whether the node and all its ancestors show.
    static bool shows(const kyr::Node* node) {
        for (; node; node = node->getParent())
            if (!node->isVisible())
                return false;
        return true;
    }
    // A real tap on the named node under root (it must exist and show).
    void tapNamed(kyr::Node* root, const std::string& name) {
        kyr::Node* node = find(root, name);
        ASSERT_NE(node, nullptr) << name;
        ASSERT_TRUE(shows(node)) << name << " is hidden";
        tapOn(node);
    }
    // Steps the virtual clock by `seconds` in frames of 1/60 s.
    static void advance(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};
