/*
 * Lays frames out in one texture, draws that texture and writes the plist that tells a reader
 * where each frame went. packSheet has to run first, because it fills in the frame corners and the
 * sheet size that composeSheet and sheetPlist read. It tries several widths with shelfPack and
 * stores a layout only once one has been chosen, so a failed call leaves the sheet as it was.
 */
#include "Sheet.h"

#include <algorithm>
#include <cstdio>

namespace assetgen {

namespace {

// Transparent texels between frames, so that filtering never bleeds a neighbour in.
constexpr int GAP = 2;

// Result of one trial width. The corners follow the order of the sheet's frames and not the
// packing order, so packSheet can copy them back index by index.
struct Placement {
    int width = 0, height = 0;
    std::vector<std::pair<int, int>> corners;  // by frame index
};

// Shelf packing: tallest frames first, left to right, a new shelf when the row is full.
bool shelfPack(const std::vector<SheetFrame>& frames, const std::vector<size_t>& order, int width,
               Placement& out) {
    out.corners.assign(frames.size(), {0, 0});
    int x = GAP, y = GAP, shelf = 0;
    for (size_t i : order) {
        int w = frames[i].picture.width, h = frames[i].picture.height;
        // A frame needs a gap on both sides; if it cannot fit even an empty shelf, this width is
        // out.
        if (w + 2 * GAP > width) return false;
        if (x + w + GAP > width) {
            x = GAP;
            y += shelf + GAP;
            shelf = 0;
        }
        out.corners[i] = {x, y};
        x += w + GAP;
        // With the tallest-first order the first frame on a shelf sets its height, and the maximum
        // keeps the packing correct for any order.
        shelf = std::max(shelf, h);
    }
    out.width = width;
    // Adds the bottom gap and rounds up to a multiple of 4: y 2 and shelf 10 give 14, stored as
    // 16. Only the width is a power of two.
    out.height = (y + shelf + GAP + 3) / 4 * 4;
    return true;
}

std::string fmt(double v) {
    // %g drops trailing zeros, so 3 prints as 3 and a half-pixel offset as 12.5.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

bool packSheet(Sheet& sheet, int maxWidth, std::string& error) {
    std::vector<size_t> order(sheet.frames.size());
    // Sorting indices leaves sheet.frames in the caller's order. The name breaks ties in height,
    // so the layout does not depend on the order in which frames were added.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const SheetFrame& fa = sheet.frames[a];
        const SheetFrame& fb = sheet.frames[b];
        if (fa.picture.height != fb.picture.height) return fa.picture.height > fb.picture.height;
        return fa.name < fb.name;
    });
    Placement best;
    bool found = false;
    // maxWidth limits the height as well. A limit below 128 tries no width and ends in the error;
    // an empty sheet packs to 128 x 4.
    for (int width = 128; width <= maxWidth; width *= 2) {
        Placement p;
        if (!shelfPack(sheet.frames, order, width, p) || p.height > maxWidth) continue;
        // The shortest longest side, then the smallest area: textures stay near square.
        auto key = [](const Placement& q) {
            return std::make_pair(std::max(q.width, q.height), long(q.width) * q.height);
        };
        // For example, 512 x 300 and 256 x 512 tie on the longest side, and the second wins on
        // area. On a full tie the narrower one, tried first, stays.
        if (!found || key(p) < key(best)) {
            best = p;
            found = true;
        }
    }
    if (!found) {
        error = sheet.textureName + ": the frames do not fit a " + std::to_string(maxWidth) +
                " x " + std::to_string(maxWidth) + " texture";
        return false;
    }
    sheet.width = best.width;
    sheet.height = best.height;
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        sheet.frames[i].x = best.corners[i].first;
        sheet.frames[i].y = best.corners[i].second;
    }
    return true;
}

Picture composeSheet(const Sheet& sheet) {
    Picture out;
    out.width = sheet.width;
    out.height = sheet.height;
    // Starting from transparent pixels keeps the gaps empty. Frames are copied and not blended,
    // which is enough because they do not overlap.
    out.argb.assign(size_t(out.width) * out.height, 0);
    for (const SheetFrame& f : sheet.frames) {
        for (int y = 0; y < f.picture.height; ++y) {
            for (int x = 0; x < f.picture.width; ++x) out.at(f.x + x, f.y + y) = f.picture.at(x, y);
        }
    }
    return out;
}

std::string sheetPlist(const Sheet& sheet) {
    // Sorts pointers, so entries come out by name while the sheet stays untouched.
    std::vector<const SheetFrame*> sorted;
    for (const SheetFrame& f : sheet.frames) sorted.push_back(&f);
    std::sort(sorted.begin(), sorted.end(),
              [](const SheetFrame* a, const SheetFrame* b) { return a->name < b->name; });

    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    s += "<plist version=\"1.0\">\n    <dict>\n        <key>frames</key>\n        <dict>\n";
    for (const SheetFrame* f : sorted) {
        int w = f->picture.width, h = f->picture.height;
        // Centre of the stored rectangle relative to the centre of the untrimmed picture, y up.
        double offsetX = f->trimX + w / 2.0 - f->sourceWidth / 2.0;
        double offsetY = f->sourceHeight / 2.0 - (f->trimY + h / 2.0);
        s += "            <key>" + f->name + "</key>\n            <dict>\n";
        s += "                <key>frame</key>\n                <string>{{" + fmt(f->x) + "," +
             fmt(f->y) + "},{" + fmt(w) + "," + fmt(h) + "}}</string>\n";
        s += "                <key>offset</key>\n                <string>{" + fmt(offsetX) + "," +
             fmt(offsetY) + "}</string>\n";
        s += "                <key>rotated</key>\n                <false/>\n";
        s += "                <key>sourceColorRect</key>\n                <string>{{" +
             fmt(f->trimX) + "," + fmt(f->trimY) + "},{" + fmt(w) + "," + fmt(h) + "}}</string>\n";
        s += "                <key>sourceSize</key>\n                <string>{" +
             fmt(f->sourceWidth) + "," + fmt(f->sourceHeight) + "}</string>\n";
        s += "            </dict>\n";
    }
    s += "        </dict>\n        <key>metadata</key>\n        <dict>\n";
    s += "            <key>format</key>\n            <integer>2</integer>\n";
    s += "            <key>realTextureFileName</key>\n            <string>" + sheet.textureName +
         "</string>\n";
    s += "            <key>size</key>\n            <string>{" + fmt(sheet.width) + "," +
         fmt(sheet.height) + "}</string>\n";
    s += "            <key>textureFileName</key>\n            <string>" + sheet.textureName +
         "</string>\n";
    s += "        </dict>\n    </dict>\n</plist>\n";
    return s;
}

}  // namespace assetgen
