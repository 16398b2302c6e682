// Frame animations.
#include "engine/scene/Animation.h"

#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace kyr {

// Holds an ordered list of sprite frames with the timing to play them. Both factories return an
// autoreleased object, so a caller that keeps it must retain it. The adding methods all end in
// addSpriteFrame, which takes one reference per list entry, and the destructor gives each back.
Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& list, float delay, unsigned int count) {
    Animation* animation = create();
    for (SpriteFrame* frame : list)
        animation->addSpriteFrame(frame);
    animation->delayPerUnit = delay;
    animation->loops = count;
    return animation;
}

Animation::~Animation() {
    for (SpriteFrame* frame : frames)
        frame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    frame->retain();
    frames.push_back(frame);
}

void Animation::addSpriteFrameWithName(const std::string& frameName) {
    addSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    addSpriteFrame(SpriteFrame::create(filename));
}

float Animation::getDuration() const {
    // Four frames at 0.25 s with 2 loops last 2 s.
    return static_cast<float>(frames.size()) * delayPerUnit * static_cast<float>(loops);
}

Animation* Animation::clone() const {
    // The copy shares the frame objects, each retained once more.
    Animation* copy = createWithSpriteFrames(frames, delayPerUnit, loops);
    copy->restoreOriginalFrame = restoreOriginalFrame;
    return copy;
}

} // namespace kyr
