// The pack description: one output a line, in the order the generator makes them.
//
//   sheet <plist> <texture>                 starts a sprite sheet; the frames below go in it
//   frame <name> <svg> [options]            a frame of the current sheet
//   file <name> <svg> [options]             a picture file (.png, or .jpg with quality=N)
//   particle <plist> <template> texture=<file>   a particle file with its texture embedded
//   sound <name> <recipe>                   a synthesised sound (.mp3 or .ogg by its name)
//   font <name>                             the TrueType font given on the command line
//
// Options of pictures: trim (store the frame without its transparent border), pressed (the
// held look of a button), grey (the locked look), quality=N (JPEG), and #id.attr=value or
// #id.text=value overrides of the SVG. A token may be quoted ("ingame sound.ogg",
// #label.text="2 RUNS"). '#' at the start of a line begins a comment.
#pragma once

#include <string>
#include <vector>

#include "Picture.h"

namespace assetgen {

struct PackEntry {
    enum class Kind { SHEET, FRAME, FILE, PARTICLE, SOUND, FONT };
    Kind kind = Kind::FILE;
    int line = 0;
    std::string name;    // output name (for SHEET: the plist)
    std::string source;  // SVG, template or recipe (for SHEET: the texture name)
    SvgOverrides overrides;
    bool trim = false, pressed = false, grey = false;
    int quality = 90;
    std::string texture;  // PARTICLE
};

bool parsePack(const std::string& text, std::vector<PackEntry>& out, std::string& error);

// The manifest: every asset the game asks for, as "frame <name>" (a frame of one of the
// loaded sheets) or "file <name>" (a file of the resource folder). Names may hold spaces.
struct ManifestEntry {
    bool isFrame = false;
    std::string name;
    int line = 0;
};
bool parseManifest(const std::string& text, std::vector<ManifestEntry>& out, std::string& error);

}  // namespace assetgen
