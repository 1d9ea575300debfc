// A TrueType text label. UTF-8 text, optionally in a box (width, height) with alignment; lines
// break at spaces (or inside a word longer than the box) by measured width, never by the
// font library's own wrapping. Bytes that are not well-formed UTF-8 show as U+FFFD, and only
// the first kMaxCharacters characters are laid out (a label is for the screen), so any text
// lays out in time linear in what is shown. With the ellipsis on, text beyond the box is cut
// and ends in "…" instead of running out of it. Effects: shadow (offset, no blur), outline
// (colour, width in points) and glow. The anchor defaults to the centre; the content size is
// the box, or the text's own size when there is no box. A missing font logs once and falls
// back to the font backend's default face.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Texture;

class Label : public Node {
  public:
    // fontFile is looked up through the file search paths; fontSize in points; a zero
    // dimension means "no limit" in that direction.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, Size dimensions = Size(),
                                TextHAlignment h = TextHAlignment::LEFT,
                                TextVAlignment v = TextVAlignment::TOP) {
        return engine::create<Label>(text, fontFile, fontSize, dimensions, h, v);
    }
    // What a label lays out at most; the rest of a longer text is never shown.
    static constexpr size_t kMaxCharacters = 4096;

    // The overloads below add to the base init(), not hide it.
    using Node::init;
    bool init(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
              TextHAlignment h, TextVAlignment v);
    // Out of line, where the private implementation is complete.
    Label();
    ~Label() override;
    // The font files asked for in this process that could not be opened (the labels that asked
    // for them fell back to the default face), sorted by file name.
    static std::vector<std::string> missingFonts();

    // New text (UTF-8), laid out again at once: the content size follows.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // The box in points (0: no limit that way); lines break at its width.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    // Cut to the box: as many lines as its height holds (one when it has no height), the last
    // one ending in "…" when text is left over. For text from outside (names, ranks).
    void setEllipsis(bool on);
    bool hasEllipsis() const { return ellipsis_; }
    // Where each line sits across the box, and the block of lines up and down in it.
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    float getFontSize() const { return fontSize_; }
    // The glyph colour (the node colour and opacity multiply into it).
    void setTextColor(Color4B c);
    Color4B getTextColor() const { return textColor_; }
    // Offset in points, x right, y up.
    void enableShadow(Color4B color = Color4B(0, 0, 0, 128), Size offset = Size(2, -2));
    // A line of `widthPoints` around the glyphs (0 turns it off), under the glyph colour.
    void enableOutline(Color4B color, int widthPoints);
    // A soft halo around the glyphs (or the outline), behind everything else.
    void enableGlow(Color4B color);
    // Turns shadow, outline and glow off.
    void disableEffects();
    // The text broken into lines as it is drawn (for tests, layout checks and fuzzing).
    std::vector<std::string> getLines();
    // The size the text itself takes, before the box.
    Size getTextSize();

    // Same as setDimensions: the content size of a label is its box.
    void setContentSize(Size s) override;
    void draw(Renderer& renderer, const Affine& toWorld, uint8_t opacity) override;

  private:
    struct Impl;
    void layout();
    void markDirty() { layoutDirty_ = true; }

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_ = Color4B::WHITE;
    bool shadow_ = false;
    Color4B shadowColor_;
    Size shadowOffset_;
    bool outline_ = false;
    Color4B outlineColor_;
    int outlineWidth_ = 0;
    bool glow_ = false;
    Color4B glowColor_;
    bool ellipsis_ = false;
    bool layoutDirty_ = true;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
