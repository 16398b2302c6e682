// A text label drawn with a TTF/OTF font (Japanese included), as one texture.
#pragma once

#include "engine/scene/Sprite.h"

#include <string>

namespace kyr {

class Image;

// The text (UTF-8, "\n" breaks lines) is rendered into an image after text, font, size or text colour
// change, once, when the content size is next read or the label is next drawn (so a label created and styled in
// several steps renders once), and the content size follows the rendered text. The picture is made at the view's pixel
// scale (frame pixels per design point), so text is crisp in a window of any size, and made again when that scale
// changes; the content size in points is the text's size at one pixel per point whatever the window. renderText() is
// the one place where the picture is made: labels with more features (alignment, boxes, outlines, shadows) override it.
// A font that does not load leaves the label empty (logged once per font file). Node colour and opacity tint the
// rendered text.
class Label : public Sprite {
public:
    enum class HAlignment { LEFT, CENTER, RIGHT };

    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize);
    static Label* create();
    ~Label() override;

    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize);

    virtual void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text; }
    virtual void setTextColor(const Color4B& color);
    [[nodiscard]] const Color4B& getTextColor() const { return textColor; }
    void setFontFile(const std::string& file);
    [[nodiscard]] const std::string& getFontFile() const { return fontFile; }
    void setFontSize(float size);
    [[nodiscard]] float getFontSize() const { return fontSize; }
    // Alignment of the lines of a multi-line text against each other.
    void setHorizontalAlignment(HAlignment alignment);
    [[nodiscard]] HAlignment getHorizontalAlignment() const { return hAlignment; }
    // Number of lines of the current text.
    [[nodiscard]] int getLineCount() const;

    // Renders the text now if anything changed, the view's pixel scale included (the content size is then up
    // to date).
    void updateContent();
    // Pixels of the view's frame per design point (the larger of the two axes; 1 without a view).
    [[nodiscard]] static float viewPixelsPerPoint();
    void draw(Renderer* renderer, const AffineTransform& nodeToClip) override;
    void visit(Renderer* renderer, const AffineTransform& parentToClip) override;

protected:
    Label();
    // Makes the picture of the current text (straight alpha RGBA) at `renderScale` pixels per point and sets
    // `renderedPointSize` to its size in points (left zero: the picture's size divided by the scale). Returns
    // false for nothing to show. A label that draws the text itself leaves `out` empty and sets
    // `drawnPixelSize` to the size the picture would have; it then has no texture.
    virtual bool renderText(Image& out);
    // Marks the picture out of date; it is rebuilt before the next draw or size query.
    void setContentDirty() {
        contentDirty = true;
        setContentPending();
    }
    void makePendingContent() override { updateContent(); }

    std::string text;
    std::string fontFile;
    float fontSize = 12.0f;
    Color4B textColor = Color4B::WHITE;
    HAlignment hAlignment = HAlignment::LEFT;
    float renderScale = 1.0f;
    Size renderedPointSize;
    Size drawnPixelSize;

private:
    void uploadImage();

    bool contentDirty = true;
    Image* pendingImage = nullptr; // rendered, waiting for the GL upload
};

} // namespace kyr
