/*
 * Loads plist sprite sheets into a map of shared frames and answers lookups by name. A load
 * settles the sheet's format and texture first, then takes each entry through readFrame,
 * frameFault and addSpriteFrame in that order. A fault in the sheet itself fails the call before a
 * frame is added, while a fault in one frame costs only that frame. The missing-name marks are
 * kept in step with the map: a failed lookup sets one, and adding a frame under that name clears
 * it.
 */
#include "engine/SpriteFrameCache.h"

#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// The geometry of one frame, as the sheet describes it.
struct FrameGeometry {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// Keeps the trailing slash so that a file name can be appended directly: "ui/menu.plist" gives
// "ui/", and "menu.plist" gives an empty string.
std::string directoryOf(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

// A dot counts only after the last slash, so "ui/menu.plist" becomes "ui/menu" but "v1.2/menu" is
// returned unchanged.
std::string withoutExtension(const std::string& file) {
    size_t dot = file.rfind('.');
    size_t slash = file.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file;
    return file.substr(0, dot);
}

// On failure `out` is left as it was; a null value counts as a failure, so a needed key can be
// looked up and parsed in one step.
bool pointOf(const PlistValue* v, Vec2& out) {
    float x, y;
    if (!v || !parsePlistPoint(v->asString(), x, y)) return false;
    out = Vec2(x, y);
    return true;
}

bool rectOf(const PlistValue* v, Rect& out) {
    float x, y, w, h;
    if (!v || !parsePlistRect(v->asString(), x, y, w, h)) return false;
    out = Rect(x, y, w, h);
    return true;
}

// Reads one frame's geometry in the sheet's format; false with `error` set when a needed
// key is missing or malformed.
bool readFrame(const PlistValue& d, int format, FrameGeometry& g, std::string& error) {
    if (d.type != PlistValue::Type::DICT) {
        error = "is not a dictionary";
        return false;
    }
    // An absent key reads as 0, which is also a legal coordinate, so format 0 has to test its
    // required keys for presence separately.
    auto number = [&](const char* key) {
        const PlistValue* v = d.get(key);
        return v ? float(v->asNumber()) : 0.0f;
    };
    // The caller has already limited the format to 0 to 3. Another value would match no case and
    // return true with an empty rectangle.
    switch (format) {
        case 0: {
            if (!d.get("x") || !d.get("y") || !d.get("width") || !d.get("height")) {
                error = "needs x, y, width and height";
                return false;
            }
            g.rect = Rect(number("x"), number("y"), number("width"), number("height"));
            g.offset = Vec2(number("offsetX"), number("offsetY"));
            // Some packers write the original size negated.
            g.originalSize =
                Size(std::fabs(number("originalWidth")), std::fabs(number("originalHeight")));
            break;
        }
        case 1:
        case 2: {
            if (!rectOf(d.get("frame"), g.rect)) {
                error = "has no valid \"frame\" rectangle";
                return false;
            }
            // An optional key may be absent, which keeps the default, but one that is present and
            // malformed rejects the frame.
            if (d.get("offset") && !pointOf(d.get("offset"), g.offset)) {
                error = "has a malformed \"offset\"";
                return false;
            }
            Vec2 source;
            if (d.get("sourceSize")) {
                if (!pointOf(d.get("sourceSize"), source)) {
                    error = "has a malformed \"sourceSize\"";
                    return false;
                }
                g.originalSize = Size(source.x, source.y);
            }
            // Format 1 shares this branch, but a "rotated" key is ignored there.
            if (format == 2 && d.get("rotated")) g.rotated = d.get("rotated")->asBool();
            break;
        }
        case 3: {
            Rect textureRect;
            if (!rectOf(d.get("textureRect"), textureRect)) {
                error = "has no valid \"textureRect\"";
                return false;
            }
            // Starts as the size of textureRect and is replaced when "spriteSize" is given:
            // {{10,20},{50,30}} with a spriteSize of {48,28} gives a 48 x 28 rectangle at 10,20.
            Vec2 size(textureRect.size.width, textureRect.size.height);
            if (d.get("spriteSize") && !pointOf(d.get("spriteSize"), size)) {
                error = "has a malformed \"spriteSize\"";
                return false;
            }
            g.rect = Rect(textureRect.origin, Size(size.x, size.y));
            if (d.get("spriteOffset") && !pointOf(d.get("spriteOffset"), g.offset)) {
                error = "has a malformed \"spriteOffset\"";
                return false;
            }
            Vec2 source;
            if (d.get("spriteSourceSize")) {
                if (!pointOf(d.get("spriteSourceSize"), source)) {
                    error = "has a malformed \"spriteSourceSize\"";
                    return false;
                }
                g.originalSize = Size(source.x, source.y);
            }
            if (d.get("textureRotated")) g.rotated = d.get("textureRotated")->asBool();
            if (const PlistValue* aliases = d.get("aliases")) {
                for (const PlistValue& a : aliases->array)
                    if (!a.asString().empty()) g.aliases.push_back(a.asString());
            }
            break;
        }
    }
    // An untrimmed frame may leave the original size out.
    if (g.originalSize.width <= 0 || g.originalSize.height <= 0) g.originalSize = g.rect.size;
    return true;
}

bool finite(float v) {
    return std::isfinite(v);
}

// A frame draws texels of its texture: its numbers must be finite, its rectangle must not be
// negative, and the area it occupies as stored (turned for a rotated frame) must lie inside
// the texture when there is one. Null when the frame is sound, else what is wrong.
const char* frameFault(const FrameGeometry& g, const Texture* texture) {
    const Rect& r = g.rect;
    // This test has to come first: comparisons with NaN are false, so a NaN would slip through
    // both the negative and the bounds tests below.
    if (!finite(r.origin.x) || !finite(r.origin.y) || !finite(r.size.width) ||
        !finite(r.size.height) || !finite(g.offset.x) || !finite(g.offset.y) ||
        !finite(g.originalSize.width) || !finite(g.originalSize.height))
        return "has a number that is not finite";
    if (r.origin.x < 0 || r.origin.y < 0 || r.size.width < 0 || r.size.height < 0)
        return "has a negative rectangle";
    // Without a texture there are no bounds to test against, and the frame is kept for its
    // geometry.
    if (!texture) return nullptr;
    // A rotated frame occupies its height across and its width down. A 50 x 30 frame at 90,0 in a
    // 128 x 64 texture reaches 120,50 when rotated and fits; unrotated it would reach 140 and be
    // refused. Ending exactly on the texture's edge is allowed.
    const double wide = g.rotated ? r.size.height : r.size.width;
    const double high = g.rotated ? r.size.width : r.size.height;
    if (double(r.origin.x) + wide > texture->getPixelsWide() ||
        double(r.origin.y) + high > texture->getPixelsHigh())
        return "lies outside its texture";
    return nullptr;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return instance;
}

// True means that the sheet was read, not that every frame was added: skipped frames and a texture
// that could not be loaded still give true.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    PlistValue root;
    if (!readPlistFile(plist, root)) return false;
    const PlistValue* frames = root.get("frames");
    if (!frames || frames->type != PlistValue::Type::DICT) {
        log("%s: not a sprite sheet (no \"frames\" dictionary)", plist.c_str());
        return false;
    }
    const PlistValue* metadata = root.get("metadata");
    // A sheet that names no format is read as format 0.
    int format = 0;
    if (metadata && metadata->get("format")) {
        // Checked as a number first: a format of 1e300 must not reach an int.
        const double named = metadata->get("format")->asNumber();
        // The range test is negated so that NaN, for which both comparisons are false, is refused
        // as well. The floor test then refuses fractions such as 2.5.
        if (!(named >= 0 && named <= 3) || named != std::floor(named)) {
            log("%s: sprite sheet format %g is not supported (0 to 3 are)", plist.c_str(), named);
            return false;
        }
        format = int(named);
    }

    // The caller's texture wins; else the sheet's own, beside the sheet; else the sheet's
    // name with ".png".
    std::string texturePath = textureFile;
    if (texturePath.empty()) {
        std::string named;
        if (metadata && metadata->get("textureFileName"))
            named = metadata->get("textureFileName")->asString();
        // Consulted only when "textureFileName" is absent or empty.
        if (named.empty() && metadata && metadata->get("realTextureFileName"))
            named = metadata->get("realTextureFileName")->asString();
        if (named.empty()) named = withoutExtension(plist) + ".png";
        // For "ui/menu.plist" naming "menu.png" this is "ui/menu.png", used if that file exists;
        // otherwise the bare name goes to the file lookup. A name with a slash is taken as it
        // stands, which also covers the fallback above: it already holds the sheet's directory and
        // would otherwise become "ui/ui/menu.png".
        std::string beside = directoryOf(plist) + named;
        texturePath = (named.find('/') == std::string::npos && !directoryOf(plist).empty() &&
                       FileUtils::getInstance().isFileExist(beside))
                          ? beside
                          : named;
    }
    // A null texture does not stop the load; the frames are then added with geometry only.
    Texture* texture = TextureCache::getInstance().addImage(texturePath);

    for (const auto& [name, value] : frames->dict) {
        // Made anew for each entry, because readFrame leaves fields without a key at their
        // defaults and values must not carry over from the previous frame.
        FrameGeometry g;
        std::string error;
        if (!readFrame(value, format, g, error)) {
            log("%s: frame \"%s\" %s; skipped", plist.c_str(), name.c_str(), error.c_str());
            continue;
        }
        if (const char* fault = frameFault(g, texture)) {
            log("%s: frame \"%s\" %s ({{%g,%g},{%g,%g}}%s in %dx%d); skipped", plist.c_str(),
                name.c_str(), fault, double(g.rect.origin.x), double(g.rect.origin.y),
                double(g.rect.size.width), double(g.rect.size.height), g.rotated ? ", rotated" : "",
                texture ? texture->getPixelsWide() : 0, texture ? texture->getPixelsHigh() : 0);
            continue;
        }
        SpriteFrame* frame =
            SpriteFrame::create(texture, g.rect, g.rotated, g.offset, g.originalSize);
        if (!frame) continue;
        // The name and its aliases share one frame object. A name that is already in the cache,
        // from this sheet or an earlier one, is taken over by the newer frame.
        addSpriteFrame(frame, name);
        for (const std::string& alias : g.aliases) addSpriteFrame(frame, alias);
    }
    return true;
}

// The cache keeps its own reference to the returned frame; a caller that needs it beyond removeAll
// or a replacement must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.get();
    // Indexing inserts false for a name not seen before, so only the first failed lookup logs.
    if (!reportedMissing_[name]) {
        reportedMissing_[name] = true;
        log("SpriteFrameCache: no frame named %s", name.c_str());
    }
    return nullptr;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frames_[name] = RefPtr<SpriteFrame>(frame);
    // The name is no longer missing, so it also leaves the missingFrames list.
    reportedMissing_.erase(name);
}

std::vector<std::string> SpriteFrameCache::missingFrames() const {
    std::vector<std::string> out;
    for (const auto& [name, missing] : reportedMissing_)
        if (missing) out.push_back(name);
    return out;
}

// Forgetting the reports too means that a name still missing afterwards is logged once more.
void SpriteFrameCache::removeAll() {
    frames_.clear();
    reportedMissing_.clear();
}

}  // namespace engine
