// Pictures of the asset generator: SVG sources rasterised at their own size (one SVG pixel
// is one design point), the few pixel operations the pack needs, and PNG/JPEG output.
// Pixels are cairo's premultiplied ARGB, rows top to bottom.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // premultiplied, 0xAARRGGBB
    uint32_t& at(int x, int y) { return argb[size_t(y) * width + x]; }
    uint32_t at(int x, int y) const { return argb[size_t(y) * width + x]; }
};

// Overrides applied to an SVG before it is drawn, keyed by element id: "#id.attr" sets (or
// adds) the attribute on the element's start tag, "#id.text" replaces its text content. The
// sources stay plain SVG that any editor opens; variants of one drawing come from here.
using SvgOverrides = std::map<std::string, std::string>;

// Applies the overrides to SVG text; false (with a message) when an id or element is missing.
bool applySvgOverrides(std::string& svg, const SvgOverrides& overrides, std::string& error);

// Rasterises SVG text at the size its root element declares (width and height in pixels).
bool renderSvg(const std::string& svg, Picture& out, std::string& error);
// Reads a PNG file (real art standing in for a drawing).
bool loadPng(const std::string& path, Picture& out, std::string& error);

// The smallest rectangle holding every pixel with any coverage; a fully transparent picture
// keeps a 1 x 1 rectangle at its centre so that a frame never has zero size.
struct TrimRect {
    int x = 0, y = 0, width = 0, height = 0;
};
TrimRect opaqueBounds(const Picture& picture);
Picture crop(const Picture& picture, const TrimRect& rect);

// The look of a held button: the picture shrunk a little about its centre and darkened.
Picture pressedLook(const Picture& picture);
// A locked look: grey, lighter and flatter, same coverage.
Picture greyLook(const Picture& picture);

// Straight-alpha PNG and baseline JPEG (opaque; any transparency is laid over black) encoders
// into memory; the same pixels always give the same bytes.
bool encodePng(const Picture& picture, std::string& bytes, std::string& error);
bool encodeJpeg(const Picture& picture, int quality, std::string& bytes, std::string& error);

}  // namespace assetgen
