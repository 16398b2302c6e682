// Shows part of a sprite by a percentage: a bar that grows from a midpoint, or a clockwise sweep.
#pragma once

#include "engine/scene/Node.h"

namespace kyr {

class Sprite;

// BAR: the shown part is a rectangle of the sprite. `midpoint` (fractions of the size) is where it grows from
// and `barChangeRate` says which axes grow (1) or stay whole (0): midpoint (0, y) with rate (1, 0) fills from
// the left, (1, y) from the right, (0.5, 0.5) with (1, 1) from the centre outwards.
// RADIAL: a sweep clockwise from twelve o'clock around the midpoint (anticlockwise when reversed).
// Percentage 0..100. The sprite's content size, colour and opacity are the timer's. Retains the sprite.
class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    void setSprite(Sprite* sprite);
    [[nodiscard]] Sprite* getSprite() const { return sprite; }
    void setType(Type value) { type = value; }
    [[nodiscard]] Type getType() const { return type; }
    void setPercentage(float value);
    [[nodiscard]] float getPercentage() const { return percentage; }
    void setMidpoint(const Vec2& value);
    [[nodiscard]] const Vec2& getMidpoint() const { return midpoint; }
    void setBarChangeRate(const Vec2& value);
    [[nodiscard]] const Vec2& getBarChangeRate() const { return barChangeRate; }
    void setReverseDirection(bool value) { reverse = value; }
    [[nodiscard]] bool isReverseDirection() const { return reverse; }

    void draw(Renderer* renderer, const AffineTransform& nodeToClip) override;

protected:
    ProgressTimer();

private:
    void drawBar(Renderer* renderer, const AffineTransform& t);
    void drawRadial(Renderer* renderer, const AffineTransform& t);

    Sprite* sprite = nullptr;
    Type type = Type::RADIAL;
    float percentage = 0.0f;
    Vec2 midpoint{0.5f, 0.5f};
    Vec2 barChangeRate{1.0f, 1.0f};
    bool reverse = false;
};

} // namespace kyr
