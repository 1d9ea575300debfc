// Packs named pictures into one texture and describes them in the common plist sprite-sheet
// format (format 2: frame, offset, rotated, sourceColorRect, sourceSize). Frames are never
// rotated; trimmed frames keep their untrimmed size and the offset of their trimmed centre.
#pragma once

#include <string>
#include <vector>

#include "Picture.h"

namespace assetgen {

struct SheetFrame {
    std::string name;
    Picture picture;      // what is stored: the trimmed picture when trimmed
    int sourceWidth = 0;  // the untrimmed picture
    int sourceHeight = 0;
    int trimX = 0, trimY = 0;  // where the stored picture lay in the untrimmed one
    // Filled by packing: top-left corner in the texture.
    int x = 0, y = 0;
};

struct Sheet {
    std::string plistName;
    std::string textureName;
    std::vector<SheetFrame> frames;
    int width = 0, height = 0;
};

// Places every frame with a gap between neighbours, choosing the power-of-two width (up to
// maxWidth) that keeps the texture closest to square. Same frames, same layout.
bool packSheet(Sheet& sheet, int maxWidth, std::string& error);
Picture composeSheet(const Sheet& sheet);
std::string sheetPlist(const Sheet& sheet);

}  // namespace assetgen
