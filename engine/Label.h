// A TrueType text label. UTF-8 text, optionally in a box (width, height) with alignment; lines
// break at spaces (or inside a word longer than the box) by measured width, never by the
// font library's own wrapping. Bytes that are not well-formed UTF-8 show as U+FFFD, and only
// the first kMaxCharacters characters are laid out (a label is for the screen), so any text
// lays out in time linear in what is shown. With the ellipsis on, text beyond the box is cut
// and ends in "…" instead of running out of it. Fitted to its box, a label takes a smaller
// size, down to a floor, until the text fits, and is cut with "…" at the floor. Effects: shadow
// (offset, no blur), outline (colour, width in points) and glow. The anchor defaults to the centre;
// the content size is the box, or the text's own size when there is no box. A missing font logs
// once and falls back to the font backend's default face.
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
    // Fit to the box: while a line (with its outline) is wider than the box, or there are more
    // lines than its height holds (at least one; one when it has no height), the text is laid
    // out a point smaller, down to `minimumFontSize` points; at that floor what still does
    // not fit is cut as with the ellipsis. 0 (the default) turns it off: the text keeps its
    // size and may run out of the box.
    void setFitToBox(float minimumFontSize);
    // The size the text is laid out at now (the font size, or less when fitted).
    float getDrawnFontSize();
    // Where the drawn text's picture covers its pixels (coverage of at least half), in the
    // label's own points, as last drawn; empty before the first draw or with nothing drawn.
    Rect getInkRect() const;
    float getFontSize() const { return fontSize_; }
    // The glyph colour (the node colour and opacity multiply into it).
    void setTextColor(Color4B c);
    // Offset in points, x right, y up.
    void enableShadow(Color4B color = Color4B(0, 0, 0, 128), Size offset = Size(2, -2));
    // A line of `widthPoints` around the glyphs (0 turns it off), under the glyph colour.
    void enableOutline(Color4B color, int widthPoints);
    // A soft halo around the glyphs (or the outline), behind everything else.
    void enableGlow(Color4B color);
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
    // One layout at `size` points (cut to the box when `cut`); true when it fits the box.
    bool layoutAt(float size, float scale, bool cut);
    // Whether the glyphs of the lines laid out, placed as drawn, stay inside a box of
    // `boxHeight` pixels with `rim` pixels of outline around them.
    bool inkFitsHeight(float boxHeight, float rim);
    void markDirty() { layoutDirty_ = true; }

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    float minimumFontSize_ = 0;
    float drawnFontSize_ = 12;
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
