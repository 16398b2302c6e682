// Timed actions on a node's position, scale, rotation, opacity and colour, and the plain delay.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace kyr {

// Moves from the position at start to an absolute position.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] MoveTo* clone() const override;

protected:
    Vec2 endPosition;
    Vec2 startPosition;
    Vec2 delta;
};

// Moves by a delta. Several MoveBy on one node add up (each applies only its own change).
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] MoveBy* clone() const override;

protected:
    Vec2 delta;
    Vec2 startPosition;
    Vec2 previousPosition;
};

// Scales to absolute x and y factors.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] ScaleTo* clone() const override;

protected:
    float endX = 1.0f, endY = 1.0f;
    float startX = 1.0f, startY = 1.0f;
};

// Multiplies the scale at start by x and y factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    [[nodiscard]] ScaleBy* clone() const override;

private:
    float byX = 1.0f, byY = 1.0f;
};

// Rotates by an angle in degrees (clockwise, as the node's rotation).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] RotateBy* clone() const override;

private:
    float deltaAngle = 0.0f;
    float startAngle = 0.0f;
};

// Rotates to an absolute angle in degrees, the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] RotateTo* clone() const override;

private:
    float endAngle = 0.0f;
    float startAngle = 0.0f;
    float deltaAngle = 0.0f;
};

// Changes the opacity to a value (0..255).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] FadeTo* clone() const override;

protected:
    uint8_t toOpacity = 255;
    uint8_t fromOpacity = 255;
};

// Fades to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    [[nodiscard]] FadeIn* clone() const override;
};

// Fades to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    [[nodiscard]] FadeOut* clone() const override;
};

// Changes the colour to a value.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] TintTo* clone() const override;

private:
    Color3B to;
    Color3B from;
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
    [[nodiscard]] DelayTime* clone() const override;
};

} // namespace kyr
