/*
 * Turns SVG text or PNG files into premultiplied pixels, reworks those pixels, and encodes the
 * result as PNG or JPEG bytes. Overrides edit the SVG text before it is parsed, so renderSvg sees
 * an ordinary document. Cairo does the drawing through a surface that borrows the vector inside a
 * Picture, so that vector has to reach its final size before the surface is made and stay put
 * until the surface is destroyed. Functions that can fail return false and put the reason in
 * error.
 */
#include "Picture.h"

#include <cairo.h>
#include <jpeglib.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace assetgen {

namespace {

// Works one character at a time, so the ampersand of an entity just written is not escaped again:
// a<b&c becomes a&lt;b&amp;c. Quotes are covered because setAttribute puts the result between
// double quotes.
std::string escapeXml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The start tag holding id="name": [begin, end) with end just past its '>'.
bool findElement(const std::string& svg, const std::string& id, size_t& begin, size_t& end) {
    std::string needle = "id=\"" + id + "\"";
    size_t at = svg.find(needle);
    // A second match counts as failure too, since an override must name one element and picking
    // the first would hide a duplicated id.
    if (at == std::string::npos || svg.find(needle, at + 1) != std::string::npos) return false;
    begin = svg.rfind('<', at);
    end = svg.find('>', at);
    if (begin == std::string::npos || end == std::string::npos) return false;
    ++end;
    return true;
}

bool setAttribute(std::string& svg, size_t begin, size_t end, const std::string& name,
                  const std::string& value) {
    // Edits a copy of the start tag and puts it back whole, so the search cannot run into a later
    // element. The svg changes length here, which makes begin and end stale for the caller.
    std::string tag = svg.substr(begin, end - begin);
    std::string quoted = "\"" + escapeXml(value) + "\"";
    // The separator in front of the name keeps a search for x from matching the end of rx.
    for (const char* sep : {" ", "\n", "\t"}) {
        std::string key = std::string(sep) + name + "=\"";
        size_t at = tag.find(key);
        if (at == std::string::npos) continue;
        // key ends with the opening quote, so this is the position of that quote. The replacement
        // then covers both old quotes, because quoted brings its own pair.
        size_t valueBegin = at + key.size() - 1;
        size_t valueEnd = tag.find('"', valueBegin + 1);
        if (valueEnd == std::string::npos) return false;
        tag.replace(valueBegin, valueEnd - valueBegin + 1, quoted);
        svg.replace(begin, end - begin, tag);
        return true;
    }
    // The attribute is absent, so it goes in before the closing bracket, or before the slash of a
    // self-closed tag: <rect id="a"/> becomes <rect id="a" fill="red"/>.
    size_t close = tag.size() - 1;
    if (close > 0 && tag[close - 1] == '/') --close;
    tag.insert(close, " " + name + "=" + quoted);
    svg.replace(begin, end - begin, tag);
    return true;
}

struct ByteSink {
    std::string* bytes;
};

// Cairo hands over the PNG in pieces, so each call appends to the string behind the closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<ByteSink*>(closure)->bytes->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A cairo view of a picture's pixels (the picture must outlive it).
cairo_surface_t* surfaceOf(Picture& picture) {
    // Width times 4 is a valid stride because 32-bit pixels leave no padding at the end of a row.
    // Resizing argb while the surface lives would leave cairo with a dangling pointer.
    return cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(picture.argb.data()), CAIRO_FORMAT_ARGB32, picture.width,
        picture.height, picture.width * 4);
}

}  // namespace

// Each override looks its element up afresh, since the one before may have shifted the text. Keys
// split at the first dot, so an id cannot contain one. On failure the overrides already applied
// stay in svg.
bool applySvgOverrides(std::string& svg, const SvgOverrides& overrides, std::string& error) {
    for (const auto& [key, value] : overrides) {
        size_t dot = key.find('.');
        if (key.empty() || key[0] != '#' || dot == std::string::npos) {
            error = "override '" + key + "' is not #id.attribute or #id.text";
            return false;
        }
        std::string id = key.substr(1, dot - 1);
        std::string what = key.substr(dot + 1);
        size_t begin = 0, end = 0;
        if (!findElement(svg, id, begin, end)) {
            error = "no single element with id \"" + id + "\"";
            return false;
        }
        if (what == "text") {
            // Only the run up to the next tag is replaced, so child elements survive.
            size_t textEnd = svg.find('<', end);
            if (svg[end - 2] == '/' || textEnd == std::string::npos) {
                error = "element \"" + id + "\" has no text";
                return false;
            }
            svg.replace(end, textEnd - end, escapeXml(value));
        } else if (!setAttribute(svg, begin, end, what, value)) {
            error = "malformed attribute " + what + " on \"" + id + "\"";
            return false;
        }
    }
    return true;
}

bool renderSvg(const std::string& svg, Picture& out, std::string& error) {
    GError* gerror = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (!handle) {
        error = gerror ? gerror->message : "unreadable SVG";
        if (gerror) g_error_free(gerror);
        return false;
    }
    gdouble width = 0, height = 0;
    // A fractional size is refused instead of rounded, because the picture has whole pixels and
    // the viewport below uses the same numbers.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width < 1 ||
        height < 1 || width != std::floor(width) || height != std::floor(height)) {
        error = "the root element needs whole width and height in pixels";
        g_object_unref(handle);
        return false;
    }
    out.width = int(width);
    out.height = int(height);
    // Cleared to transparent and sized before surfaceOf takes its pointer. Areas the drawing
    // leaves untouched stay at zero.
    out.argb.assign(size_t(out.width) * out.height, 0);
    cairo_surface_t* surface = surfaceOf(out);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport = {0, 0, width, height};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    if (!ok) {
        error = gerror ? gerror->message : "rendering failed";
        if (gerror) g_error_free(gerror);
    }
    // Success and failure share this clean-up. The flush makes pending drawing land in out.argb
    // before anyone reads it.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return ok;
}

bool loadPng(const std::string& path, Picture& out, std::string& error) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        error = path + ": " + cairo_status_to_string(cairo_surface_status(png));
        // Cairo reports a failed load through an error surface, which still has to be released.
        cairo_surface_destroy(png);
        return false;
    }
    out.width = cairo_image_surface_get_width(png);
    out.height = cairo_image_surface_get_height(png);
    // Painting the file onto a cleared ARGB32 surface gives one pixel layout, whichever format
    // cairo chose for the PNG.
    out.argb.assign(size_t(out.width) * out.height, 0);
    cairo_surface_t* surface = surfaceOf(out);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    cairo_surface_destroy(png);
    return true;
}

TrimRect opaqueBounds(const Picture& picture) {
    // The bounds start inside out, so the first covered pixel sets all four; right stays -1 if
    // there is none. One covered pixel at (2, 1) gives {2, 1, 1, 1}.
    int left = picture.width, top = picture.height, right = -1, bottom = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if ((picture.at(x, y) >> 24) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {picture.width / 2, picture.height / 2, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

// The rectangle must lie inside the picture, as opaqueBounds guarantees for a picture with pixels;
// nothing is clipped here.
Picture crop(const Picture& picture, const TrimRect& rect) {
    Picture out;
    out.width = rect.width;
    out.height = rect.height;
    out.argb.resize(size_t(rect.width) * rect.height);
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) out.at(x, y) = picture.at(rect.x + x, rect.y + y);
    }
    return out;
}

Picture pressedLook(const Picture& picture) {
    // surfaceOf needs a picture it may write to, hence the copy of the const argument.
    Picture source = picture;
    Picture out;
    out.width = picture.width;
    out.height = picture.height;
    out.argb.assign(picture.argb.size(), 0);
    cairo_surface_t* from = surfaceOf(source);
    cairo_surface_t* to = surfaceOf(out);
    cairo_t* cr = cairo_create(to);
    const double shrink = 0.94;
    // Cairo applies the last transform first: centre to origin, scale, then back. In a picture 100
    // wide the edges 0 and 100 land on 3 and 97.
    cairo_translate(cr, picture.width / 2.0, picture.height / 2.0);
    cairo_scale(cr, shrink, shrink);
    cairo_translate(cr, -picture.width / 2.0, -picture.height / 2.0);
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_paint(cr);
    cairo_identity_matrix(cr);
    // ATOP keeps the alpha already there, so the 25% tint darkens the shape without filling the
    // transparent surroundings. An opaque white pixel drops to about 191 in red and green and 196
    // in blue.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgba(cr, 0, 0, 0.08, 0.25);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(to);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
    return out;
}

Picture greyLook(const Picture& picture) {
    Picture out = picture;
    for (uint32_t& p : out.argb) {
        uint32_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        // Luminance of the premultiplied colour, pulled towards a light grey of the same alpha.
        double lum = 0.30 * r + 0.59 * g + 0.11 * b;
        // Colour must not exceed alpha in premultiplied pixels. The weights sum to 1, so the
        // result is at most 0.87 of alpha: opaque black becomes 82 and opaque white 222.
        uint32_t v = uint32_t(std::lround(std::min<double>(a, lum * 0.55 + a * 0.32)));
        p = (a << 24) | (v << 16) | (v << 8) | v;
    }
    return out;
}

bool encodePng(const Picture& picture, std::string& bytes, std::string& error) {
    Picture copy = picture;
    cairo_surface_t* surface = surfaceOf(copy);
    ByteSink sink{&bytes};
    // Cleared first because appendBytes only adds, and a reused string would keep its old content
    // in front.
    bytes.clear();
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendBytes, &sink);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

bool encodeJpeg(const Picture& picture, int quality, std::string& bytes, std::string& error) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // With a null buffer libjpeg allocates and grows its own, which is released with free once the
    // bytes are copied out.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = picture.width;
    info.image_height = picture.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality and
    // optimize_coding follow, or they would be reset.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(picture.width) * 3);
    while (info.next_scanline < info.image_height) {
        int y = int(info.next_scanline);
        for (int x = 0; x < picture.width; ++x) {
            uint32_t p = picture.at(x, y);  // premultiplied: already laid over black
            row[x * 3 + 0] = (p >> 16) & 255;
            row[x * 3 + 1] = (p >> 8) & 255;
            row[x * 3 + 2] = p & 255;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the last data and updates buffer and size, so neither may be read earlier.
    jpeg_finish_compress(&info);
    bytes.assign(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    free(buffer);
    if (bytes.empty()) {
        error = "JPEG encoder wrote nothing";
        return false;
    }
    return true;
}

}  // namespace assetgen
