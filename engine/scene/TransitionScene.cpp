// Scene transitions.
#include "engine/scene/TransitionScene.h"

#include "engine/director/Director.h"

#include <algorithm>

namespace kyr {

TransitionScene::~TransitionScene() {
    if (inScene)
        inScene->release();
    if (outScene)
        outScene->release();
}

bool TransitionScene::initWithDuration(float seconds, Scene* incoming) {
    if (!incoming || !Scene::init())
        return false;
    duration = std::max(0.0f, seconds);
    inScene = incoming;
    inScene->retain();
    return true;
}

float TransitionScene::getProgress() const {
    if (duration <= 0.0f)
        return 1.0f;
    return std::clamp(elapsed / duration, 0.0f, 1.0f);
}

void TransitionScene::setOutScene(Scene* scene) {
    if (scene == outScene)
        return;
    if (scene)
        scene->retain();
    if (outScene)
        outScene->release();
    outScene = scene;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (outScene)
        outScene->onExitTransitionDidStart();
    if (!inScene->isRunning())
        inScene->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (finished)
        return;
    elapsed += dt;
    if (elapsed >= duration)
        finish();
}

void TransitionScene::finish() {
    finished = true;
    unscheduleUpdate();
    if (outScene && outScene->isRunning()) {
        outScene->onExit();
        outScene->cleanup();
    }
    inScene->onEnterTransitionDidFinish();
    // A transition that was itself replaced (it is the outgoing scene of a newer one) hands over nothing.
    if (Director::getInstance()->getRunningScene() == this)
        Director::getInstance()->replaceScene(inScene);
}

void TransitionScene::onExit() {
    Scene::onExit();
    // Replaced before its end, or by something else than its incoming scene: nothing of the two scenes may
    // stay running.
    if (outScene && outScene->isRunning()) {
        outScene->onExit();
        outScene->cleanup();
    }
    Director* director = Director::getInstance();
    bool handedOver = director->getRunningScene() == inScene || director->getNextScene() == inScene;
    if (inScene->isRunning() && !handedOver) {
        inScene->onExitTransitionDidStart();
        inScene->onExit();
        inScene->cleanup();
    }
}

} // namespace kyr
