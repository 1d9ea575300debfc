// Layout happens here, in pixels at the view's scale, with the font backend only measuring:
// lines break at spaces by measured width (a word wider than the box breaks between
// characters, never inside a UTF-8 sequence), '\n' always breaks, and spaces at the end of a
// line never count. The cost is linear in the text: a line is measured as it grows word by
// word (its width is bounded by the box), and a word wider than the box is cut by the
// characters' own advances, measured once each, then checked by one or two real measures.
// Only the first kMaxCharacters characters are laid out at all, made well-formed first.
// The picture (glow, shadow, outline, glyphs, back to front) is composited here too and
// uploaded as one texture, redone only when the text, its box, its look or the scale changes.
// Without a font backend the metrics are a fixed approximation, so sizes and line breaks stay
// deterministic in tests that draw nothing.
#include "engine/Label.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/Utf8.h"

namespace engine {

namespace {

// Metrics used without a font backend, as fractions of the pixel size.
constexpr float kApproxAdvance = 0.6f;
constexpr float kApproxLineSkip = 1.2f;

// The largest side of a label's picture, in pixels.
constexpr int kMaxTexturePixels = 4096;

// A width fits when it exceeds the box by less than this many pixels (the box is in points,
// so its pixel width is rarely a whole number).
constexpr float kFitSlack = 0.01f;

// The byte after the character at `at` (the text is well-formed).
size_t nextCharacter(const std::string& s, size_t at) {
    size_t n = wellFormedLength(s, at);
    return at + (n > 0 ? n : 1);
}

size_t characterCount(const std::string& s) {
    size_t count = 0;
    for (size_t at = 0; at < s.size(); at = nextCharacter(s, at)) ++count;
    return count;
}

std::string trimRight(const std::string& s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::set<std::string>& reportedFonts() {
    static std::set<std::string> names;
    return names;
}

// Separable box blur of a coverage mask, in place.
void boxBlur(std::vector<float>& mask, int w, int h, int radius) {
    if (radius <= 0) return;
    std::vector<float> tmp(mask.size());
    const float norm = 1.0f / float(2 * radius + 1);
    for (int y = 0; y < h; ++y) {
        const float* row = &mask[size_t(y) * w];
        float sum = 0;
        for (int x = -radius; x <= radius; ++x) sum += (x >= 0 && x < w) ? row[x] : 0;
        for (int x = 0; x < w; ++x) {
            tmp[size_t(y) * w + x] = sum * norm;
            const int out = x - radius, in = x + radius + 1;
            if (out >= 0) sum -= row[out];
            if (in < w) sum += row[in];
        }
    }
    for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int y = -radius; y <= radius; ++y)
            sum += (y >= 0 && y < h) ? tmp[size_t(y) * w + x] : 0;
        for (int y = 0; y < h; ++y) {
            mask[size_t(y) * w + x] = sum * norm;
            const int out = y - radius, in = y + radius + 1;
            if (out >= 0) sum -= tmp[size_t(out) * w + x];
            if (in < h) sum += tmp[size_t(in) * w + x];
        }
    }
}

}  // namespace

struct Label::Impl {
    // The font as opened, with the backend that opened it (closed only through that one).
    FontBackend* fonts = nullptr;
    FontBackend* seen = nullptr;  // the backend installed when the font was last looked for
    uint32_t font = 0;
    int pixelSize = 0;
    std::string requested;  // fontFile_ the font was opened for
    float scale = 0;        // pixels per point of the current layout

    std::vector<std::string> lines;
    std::vector<int> widths;  // pixels
    int lineSkip = 0;
    Size textPixels;

    bool rasterDirty = true;
    RefPtr<Texture> texture;
    Rect textureRect;  // where the texture goes, in the label's own points
    Rect ink;          // where the picture covers its pixels, in the label's own points

    ~Impl() { closeFont(); }

    void closeFont() {
        if (font != 0 && fonts && backend().fonts == fonts) fonts->closeFont(font);
        font = 0;
        fonts = nullptr;
    }

    int measure(const std::string& s) const {
        if (s.empty()) return 0;
        if (font != 0) return fonts->measure(font, s);
        return int(std::lround(kApproxAdvance * pixelSize * float(characterCount(s))));
    }

    // The advance of one character, measured once per font and size.
    std::map<std::string, int> advances;
    int advance(const std::string& s, size_t at, size_t end) {
        auto [it, fresh] = advances.try_emplace(s.substr(at, end - at), 0);
        if (fresh) it->second = measure(it->first);
        return it->second;
    }

    bool fits(const std::string& s, float maxWidth) const {
        return float(measure(s)) <= maxWidth + kFitSlack;
    }

    // The end of the longest run of whole characters from `from` (not past `to`) that fits
    // maxWidth with `suffix` after it; at least one character when `atLeastOne`. The
    // characters' summed advances find the place, and real measures of the run settle it
    // (kerning and shaping make a run a little narrower or wider than its parts).
    size_t fitEnd(const std::string& s, size_t from, size_t to, float maxWidth,
                  const std::string& suffix, bool atLeastOne) {
        const float budget = maxWidth + kFitSlack - float(measure(suffix));
        size_t end = from;
        float sum = 0;
        while (end < to) {
            const size_t next = std::min(to, nextCharacter(s, end));
            sum += float(advance(s, end, next));
            if (sum > budget) break;
            end = next;
        }
        auto runFits = [&](size_t e) { return fits(s.substr(from, e - from) + suffix, maxWidth); };
        auto previous = [&](size_t e) {
            size_t p = from, q = from;
            while (q < e) p = q, q = nextCharacter(s, q);
            return p;
        };
        while (end > from && !runFits(end)) end = previous(end);
        while (end < to) {
            const size_t next = std::min(to, nextCharacter(s, end));
            if (!runFits(next)) break;
            end = next;
        }
        if (atLeastOne && end == from && from < to) end = std::min(to, nextCharacter(s, from));
        return end;
    }

    // Opens the label's font at the pixel size, or the platform's default face when it cannot
    // be found.
    void openFont(const std::string& file, int size) {
        FontBackend* current = backend().fonts;
        if (seen == current && pixelSize == size && requested == file) return;
        closeFont();
        advances.clear();
        seen = current;
        pixelSize = size;
        requested = file;
        if (!current) {
            lineSkip = int(std::lround(kApproxLineSkip * size));
            return;
        }
        std::string path = FileUtils::getInstance().fullPathForFilename(file);
        uint32_t handle = path.empty() ? 0 : current->openFont(path, size);
        if (handle == 0) {
            if (reportedFonts().insert(file).second) {
                log("label: font %s not found, using the default font", file.c_str());
            }
            handle = current->openDefaultFont(size);
        }
        if (handle != 0) {
            fonts = current;
            font = handle;
            lineSkip = current->lineSkip(handle);
        } else {
            lineSkip = int(std::lround(kApproxLineSkip * size));
        }
    }

    // Line starts (byte offsets into the laid-out text) beside `lines`, and where the
    // paragraph of each line ends.
    std::vector<size_t> lineStarts, paragraphEnds;

    void emit(const std::string& text, size_t start, size_t end, size_t paragraphEnd) {
        lines.push_back(trimRight(text.substr(start, end - start)));
        widths.push_back(measure(lines.back()));
        lineStarts.push_back(start);
        paragraphEnds.push_back(paragraphEnd);
    }

    // Breaks the paragraph [begin, end) of `text` (no '\n') into lines no wider than maxWidth
    // pixels (<= 0: no limit); stops once there are more than maxLines lines.
    void breakParagraph(const std::string& text, size_t begin, size_t end, float maxWidth,
                        size_t maxLines) {
        if (maxWidth <= 0) {
            emit(text, begin, end, end);
            return;
        }
        size_t lineStart = begin;
        std::string line;
        bool continued = false;  // the current line follows a break inside this paragraph
        size_t i = begin;
        while (i < end && lines.size() <= maxLines) {
            size_t wordStart = text.find_first_not_of(' ', i);
            if (wordStart == std::string::npos || wordStart >= end) break;  // trailing spaces
            size_t wordEnd = std::min(end, text.find(' ', wordStart));
            const std::string word = text.substr(wordStart, wordEnd - wordStart);
            const size_t spacesAt = i;
            i = wordEnd;
            // Spaces at a break are dropped; leading spaces of a paragraph are kept.
            const bool fresh = line.empty() && continued;
            std::string candidate =
                fresh ? word : line + text.substr(spacesAt, wordStart - spacesAt) + word;
            if (fits(candidate, maxWidth)) {
                if (fresh) lineStart = wordStart;
                line = std::move(candidate);
                continue;
            }
            if (!line.empty()) {
                emit(text, lineStart, lineStart + line.size(), end);
                line.clear();
                continued = true;
                lineStart = wordStart;
                if (fits(word, maxWidth)) {
                    line = word;
                    continue;
                }
            }
            // A word wider than the box: as many whole characters per line as fit, at least one.
            size_t at = wordStart;
            while (lines.size() <= maxLines) {
                const size_t cut = fitEnd(text, at, wordEnd, maxWidth, std::string(), true);
                if (cut >= wordEnd) break;
                emit(text, at, cut, end);
                at = cut;
                continued = true;
            }
            lineStart = at;
            line = text.substr(at, wordEnd - at);
        }
        if (lines.size() <= maxLines) emit(text, lineStart, lineStart + line.size(), end);
    }
};

bool Label::init(const std::string& text, const std::string& fontFile, float fontSize,
                 Size dimensions, TextHAlignment h, TextVAlignment v) {
    if (!Node::init()) return false;
    impl_ = std::make_unique<Impl>();
    text_ = text;
    fontFile_ = fontFile;
    fontSize_ = fontSize > 0 ? fontSize : 12;
    dimensions_ = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    hAlign_ = h;
    vAlign_ = v;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    layout();
    return true;
}

Label::Label() = default;

Label::~Label() = default;

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    markDirty();
    layout();
}

void Label::setDimensions(float width, float height) {
    Size d(std::max(0.0f, width), std::max(0.0f, height));
    if (d == dimensions_) return;
    dimensions_ = d;
    markDirty();
    layout();
}

void Label::setEllipsis(bool on) {
    if (on == ellipsis_) return;
    ellipsis_ = on;
    markDirty();
    layout();
}

void Label::setFitToBox(float minimumFontSize) {
    const float floor = std::isfinite(minimumFontSize) ? std::max(0.0f, minimumFontSize) : 0;
    if (floor == minimumFontSize_) return;
    minimumFontSize_ = floor;
    markDirty();
    layout();
}

float Label::getDrawnFontSize() {
    layout();
    return drawnFontSize_;
}

Rect Label::getInkRect() const {
    return impl_->ink;
}

void Label::setContentSize(Size s) {
    setDimensions(s.width, s.height);
}

void Label::setTextColor(Color4B c) {
    if (c == textColor_) return;
    textColor_ = c;
    impl_->rasterDirty = true;
}

void Label::enableShadow(Color4B color, Size offset) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    impl_->rasterDirty = true;
}

void Label::enableOutline(Color4B color, int widthPoints) {
    outline_ = widthPoints > 0;
    outlineColor_ = color;
    outlineWidth_ = std::max(0, widthPoints);
    impl_->rasterDirty = true;
}

void Label::enableGlow(Color4B color) {
    glow_ = true;
    glowColor_ = color;
    impl_->rasterDirty = true;
}

std::vector<std::string> Label::getLines() {
    layout();
    return impl_->lines;
}

Size Label::getTextSize() {
    layout();
    const float s = impl_->scale;
    return Size(impl_->textPixels.width / s, impl_->textPixels.height / s);
}

void Label::layout() {
    float scale = 1;
    if (View* view = Director::getInstance()->getView()) scale = view->getScaleY();
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    Impl& m = *impl_;
    const bool fontsChanged = m.seen != backend().fonts;
    if (!layoutDirty_ && scale == m.scale && !fontsChanged) return;
    layoutDirty_ = false;
    m.scale = scale;
    m.rasterDirty = true;
    m.ink = Rect();
    // Fitted: a point smaller at a time, down to the floor, where the text is cut to the box.
    const bool fit = minimumFontSize_ > 0 && minimumFontSize_ < fontSize_ &&
                     (dimensions_.width > 0 || dimensions_.height > 0);
    float size = fontSize_;
    // Fitted, the ellipsis waits for the floor: a smaller size may show the text whole.
    while (!layoutAt(size, scale, ellipsis_ && !fit) && fit) {
        if (size <= minimumFontSize_) {
            layoutAt(size, scale, true);
            break;
        }
        size = std::max(minimumFontSize_, size - 1);
    }
    drawnFontSize_ = size;
}

bool Label::layoutAt(float size, float scale, bool cut) {
    Impl& m = *impl_;
    m.openFont(fontFile_, std::max(1, int(std::lround(size * scale))));

    m.lines.clear();
    m.widths.clear();
    m.lineStarts.clear();
    m.paragraphEnds.clear();
    bool clipped = false;
    const std::string shown = validUtf8(text_, kMaxCharacters, &clipped);
    const float maxWidth = dimensions_.width * scale;
    // The lines the box holds (one when it has no height, or is less than a line high).
    const float boxHeight = dimensions_.height * scale;
    const size_t boxLines =
        boxHeight > 0 && m.lineSkip > 0
            ? size_t(std::max(1.0f, std::floor((boxHeight + kFitSlack) / m.lineSkip)))
            : 1;
    // A cut label keeps the lines its box holds.
    const size_t maxLines = cut ? boxLines : std::string::npos - 1;
    for (size_t start = 0; !shown.empty() && m.lines.size() <= maxLines;) {
        const size_t end = std::min(shown.size(), shown.find('\n', start));
        m.breakParagraph(shown, start, end, maxWidth, maxLines);
        if (end == shown.size()) break;
        start = end + 1;
    }
    const bool more = m.lines.size() > maxLines || (clipped && !m.lines.empty());
    if (cut && more) {
        // The last line kept takes as much of the rest of its paragraph as fits before "…".
        const size_t last = std::min(maxLines, m.lines.size()) - 1;
        const size_t from = m.lineStarts[last], to = m.paragraphEnds[last];
        const float room = maxWidth > 0 ? maxWidth : std::numeric_limits<float>::max();
        const size_t stop = maxWidth > 0 ? m.fitEnd(shown, from, to, room, kEllipsis, false) : to;
        m.lines.resize(last);
        m.widths.resize(last);
        m.lineStarts.resize(last);
        m.paragraphEnds.resize(last);
        m.lines.push_back(trimRight(shown.substr(from, stop - from)) + kEllipsis);
        m.widths.push_back(m.measure(m.lines.back()));
    }
    int widest = 0;
    for (int w : m.widths) widest = std::max(widest, w);
    m.textPixels = Size(float(widest), float(m.lineSkip) * float(m.lines.size()));
    Node::setContentSize(
        Size(dimensions_.width > 0 ? dimensions_.width : widest / scale,
             dimensions_.height > 0 ? dimensions_.height : m.textPixels.height / scale));
    // The outline grows every line by its width on both sides.
    const float rim = outline_ ? 2.0f * std::max(1.0f, std::round(outlineWidth_ * scale)) : 0;
    const bool wideEnough = maxWidth <= 0 || float(widest) + rim <= maxWidth + kFitSlack;
    return wideEnough && m.lines.size() <= boxLines && inkFitsHeight(boxHeight, rim / 2);
}

bool Label::inkFitsHeight(float boxHeight, float rim) {
    Impl& m = *impl_;
    // Lines that fit their spacing fit; a box less than a line high still holds one when the
    // glyphs drawn (not the font's whole line) stay inside it, as drawn in place.
    if (boxHeight <= 0 || m.textPixels.height <= boxHeight + kFitSlack || m.font == 0) return true;
    const float top = vAlign_ == TextVAlignment::TOP      ? 0
                      : vAlign_ == TextVAlignment::CENTER ? (boxHeight - m.textPixels.height) / 2
                                                          : boxHeight - m.textPixels.height;
    for (size_t i = 0; i < m.lines.size(); ++i) {
        int first = -1, last = -1;
        if (m.lines[i].empty() || !m.fonts->inkRows(m.font, m.lines[i], first, last)) continue;
        const float y = float(std::lround(top)) + float(i) * float(m.lineSkip);
        if (y + float(first) - rim < -kFitSlack ||
            y + float(last + 1) + rim > boxHeight + kFitSlack)
            return false;
    }
    return true;
}

namespace {

// Premultiplied-alpha canvas that layers are painted onto, back to front.
struct Canvas {
    int w, h;
    std::vector<float> r, g, b, a;
    Canvas(int w_, int h_) : w(w_), h(h_), r(size_t(w_) * h_), g(r), b(r), a(r) {}
    // Paints `color` through a coverage mask placed at (dx, dy).
    void paint(const std::vector<float>& mask, int dx, int dy, Color4B color) {
        const Color4F c(color);
        for (int y = 0; y < h; ++y) {
            const int sy = y - dy;
            if (sy < 0 || sy >= h) continue;
            for (int x = 0; x < w; ++x) {
                const int sx = x - dx;
                if (sx < 0 || sx >= w) continue;
                const float cover = mask[size_t(sy) * w + sx];
                if (cover <= 0) continue;
                const float alpha = std::min(1.0f, cover) * c.a;
                const size_t i = size_t(y) * w + x;
                const float keep = 1 - alpha;
                r[i] = c.r * alpha + r[i] * keep;
                g[i] = c.g * alpha + g[i] * keep;
                b[i] = c.b * alpha + b[i] * keep;
                a[i] = alpha + a[i] * keep;
            }
        }
    }
    Image toImage() const {
        Image out;
        out.width = w;
        out.height = h;
        out.rgba.resize(size_t(w) * h * 4);
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            const float alpha = a[i];
            uint8_t* p = &out.rgba[i * 4];
            if (alpha <= 0) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            auto byte = [](float v) {
                return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            };
            p[0] = byte(r[i] / alpha);
            p[1] = byte(g[i] / alpha);
            p[2] = byte(b[i] / alpha);
            p[3] = byte(alpha);
        }
        return out;
    }
};

}  // namespace

void Label::draw(Renderer& renderer, const Affine& toWorld, uint8_t opacity) {
    layout();
    Impl& m = *impl_;
    if (m.lines.empty() || !backend().graphics || m.font == 0) return;
    if (m.rasterDirty) {
        m.rasterDirty = false;
        m.texture = RefPtr<Texture>();
        m.ink = Rect();
        FontBackend* fonts = m.fonts;
        const float s = m.scale;
        const Size box(contentSize_.width * s, contentSize_.height * s);
        const int outline = outline_ ? std::max(1, int(std::lround(outlineWidth_ * s))) : 0;
        const int sx = shadow_ ? int(std::lround(shadowOffset_.width * s)) : 0;
        const int sy = shadow_ ? int(std::lround(-shadowOffset_.height * s)) : 0;
        const int glow = glow_ ? std::max(2, int(std::lround(m.pixelSize * 0.15f))) : 0;

        // Lines placed in the box (pixels, y down from the top of the box).
        const float top = vAlign_ == TextVAlignment::TOP ? 0
                          : vAlign_ == TextVAlignment::CENTER
                              ? (box.height - m.textPixels.height) / 2
                              : box.height - m.textPixels.height;
        struct Placed {
            Image glyphs, grown;
            int x, y;
        };
        std::vector<Placed> placed;
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool any = false;
        for (size_t i = 0; i < m.lines.size(); ++i) {
            if (m.lines[i].empty()) continue;
            Placed p;
            // An outline grows the glyphs on both sides: a line set against an edge of a box
            // keeps its outline inside too (a label without a box is its text's own width).
            const float inset = dimensions_.width > 0 ? float(outline) : 0;
            const float free = box.width - float(m.widths[i]) - 2.0f * inset;
            const float left = inset + (hAlign_ == TextHAlignment::LEFT     ? 0
                                        : hAlign_ == TextHAlignment::CENTER ? free / 2
                                                                            : free);
            p.x = int(std::lround(left));
            p.y = int(std::lround(top)) + int(i) * m.lineSkip;
            if (!fonts->renderLine(m.font, m.lines[i], 0, p.glyphs)) continue;
            if (outline > 0 && !fonts->renderLine(m.font, m.lines[i], outline, p.grown)) {
                p.grown = Image();
            }
            const int grow = p.grown.width > 0 ? outline : 0;
            const int x0 = p.x - grow, y0 = p.y - grow;
            const int x1 = std::max(p.x + p.glyphs.width, x0 + p.grown.width);
            const int y1 = std::max(p.y + p.glyphs.height, y0 + p.grown.height);
            if (!any) {
                minX = x0, minY = y0, maxX = x1, maxY = y1;
                any = true;
            } else {
                minX = std::min(minX, x0), minY = std::min(minY, y0);
                maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
            }
            placed.push_back(std::move(p));
        }
        if (!any) return;
        // Room for the shadow's offset and the glow's spread.
        const int padL = std::max(0, -sx) + glow, padR = std::max(0, sx) + glow;
        const int padT = std::max(0, -sy) + glow, padB = std::max(0, sy) + glow;
        const int ox = minX - padL, oy = minY - padT;
        // A picture no wider or taller than a texture can be; what lies beyond is off any
        // screen anyway.
        const int w = std::min(kMaxTexturePixels, maxX - minX + padL + padR);
        const int h = std::min(kMaxTexturePixels, maxY - minY + padT + padB);

        std::vector<float> glyphMask(size_t(w) * h, 0.0f);
        std::vector<float> shapeMask;  // glyphs grown by the outline, when there is one
        if (outline > 0) shapeMask.assign(size_t(w) * h, 0.0f);
        auto stamp = [&](std::vector<float>& mask, const Image& img, int x, int y) {
            for (int iy = 0; iy < img.height; ++iy) {
                for (int ix = 0; ix < img.width; ++ix) {
                    const int cx = x + ix - ox, cy = y + iy - oy;
                    if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
                    float& dst = mask[size_t(cy) * w + cx];
                    dst = std::max(dst, img.pixel(ix, iy)[3] / 255.0f);
                }
            }
        };
        for (const Placed& p : placed) {
            stamp(glyphMask, p.glyphs, p.x, p.y);
            if (outline > 0) {
                stamp(shapeMask, p.glyphs, p.x, p.y);
                if (p.grown.width > 0) stamp(shapeMask, p.grown, p.x - outline, p.y - outline);
            }
        }
        const std::vector<float>& shape = outline > 0 ? shapeMask : glyphMask;

        Canvas canvas(w, h);
        if (glow_) {
            std::vector<float> halo = shape;
            boxBlur(halo, w, h, (glow + 1) / 2);
            boxBlur(halo, w, h, (glow + 1) / 2);
            for (float& v : halo) v = std::min(1.0f, v * 2.0f);
            canvas.paint(halo, 0, 0, glowColor_);
        }
        if (shadow_) canvas.paint(shape, sx, sy, shadowColor_);
        if (outline > 0) canvas.paint(shapeMask, 0, 0, outlineColor_);
        canvas.paint(glyphMask, 0, 0, textColor_);

        Image picture = canvas.toImage();
        // The drawn text's extent: the pixels at least half covered.
        int inkX0 = w, inkY0 = h, inkX1 = -1, inkY1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (picture.rgba[(size_t(y) * w + x) * 4 + 3] >= 128) {
                    inkX0 = std::min(inkX0, x), inkX1 = std::max(inkX1, x);
                    inkY0 = std::min(inkY0, y), inkY1 = std::max(inkY1, y);
                }
        m.ink = inkX1 < 0 ? Rect()
                          : Rect(float(ox + inkX0) / s, (box.height - float(oy + inkY1 + 1)) / s,
                                 float(inkX1 - inkX0 + 1) / s, float(inkY1 - inkY0 + 1) / s);
        m.texture = RefPtr<Texture>(Texture::createFromImage(picture, "label:" + m.lines[0]));
        // Canvas pixels back to the label's points (y up from the bottom of the box).
        m.textureRect =
            Rect(float(ox) / s, (box.height - float(oy + h)) / s, float(w) / s, float(h) / s);
    }
    if (!m.texture) return;
    const Rect texels(0, 0, float(m.texture->getPixelsWide()), float(m.texture->getPixelsHigh()));
    renderer.drawTexture(m.texture.get(), texels, m.textureRect, toWorld,
                         Color4B(color_.r, color_.g, color_.b, opacity));
}

std::vector<std::string> Label::missingFonts() {
    return {reportedFonts().begin(), reportedFonts().end()};
}

}  // namespace engine
