// The running scene of UiTestWorld with the shipped catalogue and player progress, for the card pack panel and
// the popups around it: lookups by node name, taps on named nodes, and pictures for the gallery.
#pragma once

#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "tests/game/ui/UiTestWorld.h"

#include <fstream>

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

    // Saves the screen as build/gallery/NAME.png (KYR_GALLERY_DIR names the folder; nothing without it) with an
    // index entry, so that the gallery page lists it.
    static void galleryPicture(const std::string& name, const std::string& steps) {
        const char* folder = std::getenv("KYR_GALLERY_DIR");
        if (!folder || !*folder)
            return;
        const char* order = std::getenv("KYR_GALLERY_ORDER");
        const std::filesystem::path dir(folder);
        std::filesystem::create_directories(dir / "entries");
        ASSERT_FALSE(kyr::ScreenCapture::captureNow((dir / (name + ".png")).string()).empty()) << name;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::ofstream entry(dir / "entries" / (std::string(order && *order ? order : "900") + "-" + name + ".txt"));
        entry << name << "\n"
              << (test ? std::string(test->test_suite_name()) + "." + test->name() : "unit") << "\n"
              << "kyr_game_tests\n"
              << steps << "\n";
    }
};
