// A textured rectangle: an image file, a sprite-sheet frame or a texture region.
#pragma once

#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/LookupNamed.h"
#include "engine/scene/Node.h"

#include <string>

namespace kyr {

class GLProgramState;
class SpriteFrame;
class Texture2D;

// Anchor point in the middle; content size = the frame's untrimmed size. A sprite whose picture does not load
// stays an empty node (nothing drawn, size zero) after one log line. Sprites that share texture, program state
// and blend function are drawn in one batch. Retains its texture and program state.
class Sprite : public Node, public LookupNamed {
public:
    static Sprite* create();
    // From an image file (asset name or absolute path).
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);

    virtual void setTexture(Texture2D* texture);
    // Shows the whole image of a file.
    void setTexture(const std::string& filename);
    [[nodiscard]] Texture2D* getTexture() const { return texture; }
    // The region of the texture shown, in pixels; the content size becomes `untrimmedSize`.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    [[nodiscard]] const Rect& getTextureRect() const { return textureRect; }
    [[nodiscard]] bool isTextureRectRotated() const { return rectRotated; }
    // Texture pixels per content point (1 by default): a picture made at the view's pixel scale, such as a
    // label's text, is drawn at its size in points while the texture rect stays in pixels.
    void setTexturePixelsPerPoint(float value);
    [[nodiscard]] float getTexturePixelsPerPoint() const { return texturePixelsPerPoint; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite-frame cache; an unknown name changes nothing (logged by the cache).
    void setSpriteFrame(const std::string& frameName);
    // A new frame describing what the sprite shows now (autoreleased).
    [[nodiscard]] SpriteFrame* getSpriteFrame() const;
    [[nodiscard]] bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setBlendFunc(const BlendFunc& blend) { blendFunc = blend; }
    [[nodiscard]] const BlendFunc& getBlendFunc() const { return blendFunc; }
    // A custom program with its uniforms (null: the built-in program).
    void setGLProgramState(GLProgramState* state);
    [[nodiscard]] GLProgramState* getGLProgramState() const { return programState; }

    void setFlippedX(bool value) override;
    void setFlippedY(bool value) override;

    void draw(Renderer* renderer, const AffineTransform& nodeToClip) override;

    // The four corners in node coordinates with texture coordinates and colours (used by subclasses and by
    // progress timers).
    [[nodiscard]] const Quad& getLocalQuad() const;

    // The image file or sprite-frame name the sprite was last given ("" for textures and frames by pointer).
    [[nodiscard]] const std::string& getResourceName() const { return resourceName; }
    void appendLookupNames(std::vector<std::string>& names) const override;

    Sprite();

protected:
    void onContentChanged() override { quadDirty = true; }
    void rebuildQuad() const;
    // Mirrors the x span and the y span of a rectangle in node coordinates across the content box, as flipping asks.
    void mirror(float& x0, float& x1, float& y0, float& y1) const;

    Texture2D* texture = nullptr;
    GLProgramState* programState = nullptr;
    BlendFunc blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Rect textureRect;
    bool rectRotated = false;
    Vec2 frameOffset;
    Size untrimmed;
    float texturePixelsPerPoint = 1.0f;
    std::string resourceName;

private:
    mutable Quad localQuad;
    mutable bool quadDirty = true;
};

} // namespace kyr
