/*
 * Parses two line-based text formats into lists of entries. parsePack splits each line into
 * tokens, fills an entry by its kind, applies the options and then checks what depends on the
 * kind. parseManifest cuts at the first space instead, since its names hold spaces without quotes.
 * Both append to out, count lines from 1, skipped ones included, and stop at the first bad line,
 * leaving the earlier entries in out.
 */
#include "Pack.h"

#include <cstdlib>
#include <sstream>

namespace assetgen {

namespace {

// Splits a line on blanks; double quotes group blanks into a token and are dropped.
bool tokenize(const std::string& line, std::vector<std::string>& tokens) {
    tokens.clear();
    std::string current;
    // any records that a token has begun, even an empty one, so "" gives an empty token while a
    // run of blanks gives none. Quotes may start mid-token: #label.text="2 RUNS" becomes the one
    // token #label.text=2 RUNS.
    bool inQuotes = false, any = false;
    for (char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
            any = true;
        } else if (!inQuotes && (c == ' ' || c == '\t')) {
            if (any) tokens.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (inQuotes) return false;
    if (any) tokens.push_back(current);
    return true;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test comes first because the subtraction would wrap for a string shorter than tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool parsePack(const std::string& text, std::vector<PackEntry>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Stays true after the first sheet. A frame entry does not name its sheet; only its place
    // after the sheet's entry in out ties them, so the order must be kept.
    bool inSheet = false;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> t;
        // Returns false so that a caller can set the message and leave in one statement.
        auto fail = [&](const std::string& why) {
            error = "pack line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (!tokenize(line, t)) return fail("unbalanced quotes");
        // An empty quoted first token reads as '\0' here and is turned down below as an unknown
        // kind.
        if (t.empty() || t[0][0] == '#') continue;
        PackEntry e;
        e.line = number;
        const std::string& kind = t[0];
        // Options begin after kind, name and source. Sheet and sound lines have exactly three
        // tokens, so the option loop does nothing for them.
        size_t first = 3;
        if (kind == "sheet") {
            if (t.size() != 3) return fail("sheet <plist> <texture>");
            e.kind = PackEntry::Kind::SHEET;
            inSheet = true;
        } else if (kind == "frame") {
            if (!inSheet) return fail("a frame before any sheet");
            e.kind = PackEntry::Kind::FRAME;
        } else if (kind == "file") {
            e.kind = PackEntry::Kind::FILE;
        } else if (kind == "particle") {
            e.kind = PackEntry::Kind::PARTICLE;
        } else if (kind == "sound") {
            if (t.size() != 3) return fail("sound <name> <recipe>");
            e.kind = PackEntry::Kind::SOUND;
        } else if (kind == "font") {
            if (t.size() != 2) return fail("font <name>");
            e.kind = PackEntry::Kind::FONT;
            e.name = t[1];
            out.push_back(e);
            // A font has no source, so it is stored here and skips the checks below.
            continue;
        } else {
            return fail("unknown kind '" + kind + "'");
        }
        if (t.size() < 3) return fail(kind + " needs a name and a source");
        e.name = t[1];
        e.source = t[2];
        for (size_t i = first; i < t.size(); ++i) {
            const std::string& o = t[i];
            // Only the first '=' splits, so an override's value may contain more of them. The key
            // keeps its '#': #label.text=2 RUNS stores "2 RUNS" under "#label.text".
            size_t eq = o.find('=');
            if (o == "trim") {
                e.trim = true;
            } else if (o == "pressed") {
                e.pressed = true;
            } else if (o == "grey") {
                e.grey = true;
            } else if (o[0] == '#' && eq != std::string::npos) {
                e.overrides[o.substr(0, eq)] = o.substr(eq + 1);
            } else if (o.compare(0, 8, "quality=") == 0) {
                // atoi gives 0 for text that is not a number, so quality=high fails the range
                // check too. The 8 is the length of "quality=".
                e.quality = std::atoi(o.c_str() + 8);
                if (e.quality < 1 || e.quality > 100) return fail("quality is 1 to 100");
            } else if (o.compare(0, 8, "texture=") == 0 && e.kind == PackEntry::Kind::PARTICLE) {
                e.texture = o.substr(8);
            } else {
                return fail("unknown option '" + o + "'");
            }
        }
        // Checked after the loop, because texture= may stand anywhere among the options.
        if (e.kind == PackEntry::Kind::PARTICLE && e.texture.empty()) {
            return fail("a particle needs texture=<file>");
        }
        if (e.kind == PackEntry::Kind::FILE && !endsWith(e.name, ".png") &&
            !endsWith(e.name, ".jpg")) {
            return fail("a picture file is .png or .jpg");
        }
        if (e.kind == PackEntry::Kind::SOUND && !endsWith(e.name, ".mp3") &&
            !endsWith(e.name, ".ogg")) {
            return fail("a sound is .mp3 or .ogg");
        }
        // Reached only when the whole line is valid, so a failing line adds no entry.
        out.push_back(e);
    }
    return true;
}

bool parseManifest(const std::string& text, std::vector<ManifestEntry>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        size_t space = line.find(' ', start);
        // Without a space the count is huge and substr takes the rest of the line; name is then
        // empty and the line is refused.
        std::string kind = line.substr(start, space - start);
        // Spaces inside the name are kept, so "file ingame sound.ogg" gives "ingame sound.ogg".
        // The loop below drops trailing spaces and the '\r' of a CRLF line.
        std::string name = space == std::string::npos ? "" : line.substr(space + 1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
        if ((kind != "frame" && kind != "file") || name.empty()) {
            error = "manifest line " + std::to_string(number) +
                    ": expected 'frame <name>' or 'file <name>'";
            return false;
        }
        out.push_back({kind == "frame", name, number});
    }
    return true;
}

}  // namespace assetgen
