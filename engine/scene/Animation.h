// A frame animation: sprite frames shown one after another, each for the same delay.
#pragma once

#include "engine/base/Ref.h"

#include <string>
#include <vector>

namespace kyr {

class SpriteFrame;

// Retains its frames. Played on a sprite by Animate.
class Animation final : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite-frame cache; an unknown name is skipped (logged by the cache).
    void addSpriteFrameWithName(const std::string& frameName);
    // The whole picture of an image file.
    void addSpriteFrameWithFile(const std::string& filename);

    [[nodiscard]] const std::vector<SpriteFrame*>& getFrames() const { return frames; }
    void setDelayPerUnit(float seconds) { delayPerUnit = seconds; }
    [[nodiscard]] float getDelayPerUnit() const { return delayPerUnit; }
    void setLoops(unsigned int value) { loops = value; }
    [[nodiscard]] unsigned int getLoops() const { return loops; }
    // When set, the sprite shows the frame it had before the animation once the animation stops.
    void setRestoreOriginalFrame(bool value) { restoreOriginalFrame = value; }
    [[nodiscard]] bool getRestoreOriginalFrame() const { return restoreOriginalFrame; }
    // Frames x delay x loops.
    [[nodiscard]] float getDuration() const;
    [[nodiscard]] Animation* clone() const;

private:
    Animation() = default;

    std::vector<SpriteFrame*> frames;
    float delayPerUnit = 0.0f;
    unsigned int loops = 1;
    bool restoreOriginalFrame = false;
};

} // namespace kyr
