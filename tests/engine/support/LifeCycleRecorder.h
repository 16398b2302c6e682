// A node or scene that writes its life-cycle calls ("<id>.enter", ".enterDone", ".exitStart", ".exit") into a log.
#pragma once

#include <string>
#include <vector>

namespace kyr::test {

template <typename Base> class LifeCycleRecorder : public Base {
public:
    // The log must outlive the node.
    static LifeCycleRecorder* create(const std::string& id, std::vector<std::string>* log) {
        auto* node = new LifeCycleRecorder();
        node->init();
        node->id = id;
        node->events = log;
        node->autorelease();
        return node;
    }
    void onEnter() override {
        events->push_back(id + ".enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        events->push_back(id + ".enterDone");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        events->push_back(id + ".exitStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        events->push_back(id + ".exit");
        Base::onExit();
    }

private:
    std::string id;
    std::vector<std::string>* events = nullptr;
};

} // namespace kyr::test
