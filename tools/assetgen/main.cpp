// assetgen: makes the game's whole asset pack from text sources. It rasterises the SVG art,
// packs the sheet frames, writes picture files, particle files and synthesised sounds, copies
// the font, and then checks the result against the manifest of every name the game loads.
//
//   assetgen --pack pack.txt --manifest manifest.txt --art DIR --font FILE --out DIR
//            [--replace DIR] [--stamp FILE] [--jobs N]
//
// With --replace, a file of that folder named like an output (a picture file, a sound, the
// particle file, the font) or like a sheet frame (a PNG) is taken instead of what the pack
// would make: real art replaces the generated art by name. Files whose bytes would not change
// are left alone. Exit status 1 on any fault.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "AudioFile.h"
#include "Pack.h"
#include "Particle.h"
#include "Picture.h"
#include "Sheet.h"
#include "Synth.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// An empty string means the option was not given. main insists on pack, manifest, art and out; the
// others may stay empty, and a job count of 0 or less is turned into a real one before the
// Generator sees it.
struct Options {
    std::string pack, manifest, art, font, out, stamp, replace;
    int jobs = 0;
};

// Binary mode keeps the bytes exact, which the comparison in writeIfChanged relies on. The result
// is false only when the file cannot be opened; an empty file gives true and an empty string.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Writes only when the bytes differ, so unchanged outputs keep their time stamps.
bool writeIfChanged(const fs::path& path, const std::string& bytes, std::string& error) {
    // A file that is missing or cannot be opened counts as different and goes on to be written.
    std::string old;
    if (readFile(path.string(), old) && old == bytes) return true;
    std::error_code ec;
    // The error code is not looked at here, because a folder that could not be made shows up when
    // the temporary file fails to open.
    fs::create_directories(path.parent_path(), ec);
    fs::path temp = path;
    // The temporary file lies beside the target, so the rename stays within one folder and the
    // bytes are never written into the target piecemeal.
    temp += ".tmp";
    {
        // The inner block ends the stream's life, which flushes and closes the file before it is
        // renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// 32-bit FNV-1a: xor first, then multiply, wrapping modulo 2^32. An empty string gives the start
// value 2166136261. makeSounds uses it to get a number that depends on the output name alone and
// so is the same on each run.
uint32_t fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// The size test comes first because the subtraction would wrap around for a string shorter than
// the tail. Case matters: "A.OGG" does not end with ".ogg".
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Runs tasks on a few threads; each task reports its own error.
void runAll(std::vector<std::function<void()>>& tasks, int jobs) {
    // The shared counter hands each index to exactly one worker. With 3 tasks and 2 workers,
    // indexes 0, 1 and 2 are claimed in turn, then each worker draws a number of 3 or more and
    // stops. Tasks may finish in any order, so each must write only to its own slot, and none may
    // let an exception out, since one leaving a std::thread ends the program.
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < tasks.size();) tasks[i]();
    };
    std::vector<std::thread> threads;
    // The calling thread works too, so 4 jobs start 3 threads, and 1 job starts none. The joins
    // must come before the return because the workers hold references to the local counter and to
    // the tasks.
    for (int j = 1; j < jobs; ++j) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
}

// The result of one FRAME or FILE entry. A single task fills it, and the main thread reads it
// after runAll has joined the workers. An empty error means success.
struct Rendered {
    Picture picture;  // after pressed/grey, before trimming
    TrimRect trim;
    std::string error;
};

// Turns the parsed pack into files. Pictures and sounds are computed in parallel into slots keyed
// by entry index; all output files are then written by the main thread, so the bookkeeping members
// need no lock.
class Generator {
  public:
    explicit Generator(const Options& o) : opt_(o) {}

    int run() {
        std::string text;
        if (!readFile(opt_.pack, text)) return fail("cannot read " + opt_.pack);
        std::string error;
        if (!parsePack(text, entries_, error)) return fail(error);
        // The order matters: sheets and files use the rendered pictures, particles use the file
        // bytes kept by writeFiles, and the manifest check needs the names recorded by all earlier
        // steps. The chain stops at the first failure, so the stamp is written only after
        // everything else has succeeded; outputs already written stay in place.
        if (!renderPictures() || !makeSounds() || !writeSheets() || !writeFiles() ||
            !writeParticles() || !copyFont() || !checkManifest() || !writeStamp()) {
            return 1;
        }
        return 0;
    }

  private:
    int fail(const std::string& message) {
        std::fprintf(stderr, "assetgen: %s\n", message.c_str());
        return 1;
    }
    // Lets a step that returns bool report and leave in one statement; fail does the same for run,
    // which returns an exit status.
    bool failed(const std::string& message) {
        fail(message);
        return false;
    }
    fs::path outPath(const std::string& name) const { return fs::path(opt_.out) / name; }

    // The real file standing in for an output or frame of this name, or "".
    std::string replacement(const std::string& name) const {
        // Without this test an empty folder would make the name relative to the working directory,
        // and a stray file there would be taken.
        if (opt_.replace.empty()) return "";
        fs::path p = fs::path(opt_.replace) / name;
        return fs::is_regular_file(p) ? p.string() : "";
    }

    // Copies the replacement of an output when there is one; false on a fault.
    bool emitReplacement(const std::string& name, bool& done) {
        // There are three outcomes: false is a fault, true with done set means the output is
        // written, and true with done clear means the caller must make it.
        done = false;
        std::string path = replacement(name), bytes;
        if (path.empty()) return true;
        if (!readFile(path, bytes)) return failed("cannot read " + path);
        done = true;
        return emit(name, bytes);
    }

    // The name is recorded even when the file was already up to date, so the manifest check and
    // the stamp cover unchanged outputs as well.
    bool emit(const std::string& name, const std::string& bytes) {
        std::string error;
        if (!writeIfChanged(outPath(name), bytes, error)) return failed(error);
        produced_[name] = bytes.size();
        return true;
    }

    bool renderPictures() {
        std::vector<std::function<void()>> tasks;
        for (size_t i = 0; i < entries_.size(); ++i) {
            const PackEntry& e = entries_[i];
            if (e.kind != PackEntry::Kind::FRAME && e.kind != PackEntry::Kind::FILE) continue;
            // The slot is created here on the main thread, so the tasks never change the map
            // itself. Later insertions do not move std::map elements, which keeps the reference
            // valid for the task.
            Rendered& r = rendered_[i];
            tasks.push_back([this, &e, &r] {
                std::string real = replacement(e.name);
                if (!real.empty() && e.kind == PackEntry::Kind::FILE) return;  // copied as is
                // A replaced frame has to be loaded as pixels to go into its sheet. It is trimmed
                // like generated art, but the pressed and grey looks are not applied to it.
                if (!real.empty()) {
                    if (!loadPng(real, r.picture, r.error)) return;
                    r.trim = e.trim ? opaqueBounds(r.picture)
                                    : TrimRect{0, 0, r.picture.width, r.picture.height};
                    return;
                }
                std::string svg;
                std::string where = "pack line " + std::to_string(e.line) + " (" + e.source + "): ";
                if (!readFile((fs::path(opt_.art) / e.source).string(), svg)) {
                    r.error = where + "cannot read the SVG";
                    return;
                }
                if (!applySvgOverrides(svg, e.overrides, r.error) ||
                    !renderSvg(svg, r.picture, r.error)) {
                    r.error = where + r.error;
                    return;
                }
                // An entry with both flags is pressed first and then greyed. The trim is measured
                // afterwards, on the very pixels that will be cropped.
                if (e.pressed) r.picture = pressedLook(r.picture);
                if (e.grey) r.picture = greyLook(r.picture);
                r.trim = e.trim ? opaqueBounds(r.picture)
                                : TrimRect{0, 0, r.picture.width, r.picture.height};
            });
        }
        runAll(tasks, opt_.jobs);
        // The map is ordered by entry index, so the fault reported is the first in pack order,
        // whichever thread met one first.
        for (auto& [index, r] : rendered_) {
            if (!r.error.empty()) return failed(r.error);
        }
        return true;
    }

    bool makeSounds() {
        std::vector<std::function<void()>> tasks;
        std::map<size_t, std::pair<std::string, std::string>> results;  // bytes, error
        for (size_t i = 0; i < entries_.size(); ++i) {
            // Naming the element is enough to create an empty slot; all slots exist before a task
            // runs.
            if (entries_[i].kind == PackEntry::Kind::SOUND) results[i];
        }
        for (auto& [index, result] : results) {
            const PackEntry& e = entries_[index];
            // A plain pointer is used because a C++17 lambda cannot capture a structured binding.
            auto* slot = &result;
            tasks.push_back([&e, slot] {
                Sound sound;
                // Replacements are looked up only after all sounds are made, so an unknown recipe
                // is an error even for a sound that has one.
                if (!synthesise(e.source, sound)) {
                    slot->second = "pack line " + std::to_string(e.line) + ": no sound recipe '" +
                                   e.source + "'";
                    return;
                }
                std::string error;
                // Any name that does not end in ".ogg" is encoded as MP3.
                bool ok = endsWith(e.name, ".ogg")
                              ? encodeOggVorbis(sound, fnv1a(e.name), slot->first, error)
                              : encodeMp3(sound, slot->first, error);
                if (!ok) slot->second = e.name + ": " + error;
            });
        }
        runAll(tasks, opt_.jobs);
        for (auto& [index, result] : results) {
            if (!result.second.empty()) return failed(result.second);
            bool replaced = false;
            if (!emitReplacement(entries_[index].name, replaced)) return false;
            if (!replaced && !emit(entries_[index].name, result.first)) return false;
        }
        return true;
    }

    bool writeSheets() {
        Sheet* current = nullptr;
        std::vector<Sheet> sheets;
        // current points into this vector, and growing past its capacity would leave it dangling.
        // There cannot be more sheets than entries, so this reserve rules that out.
        sheets.reserve(entries_.size());
        for (size_t i = 0; i < entries_.size(); ++i) {
            const PackEntry& e = entries_[i];
            if (e.kind == PackEntry::Kind::SHEET) {
                sheets.push_back({});
                current = &sheets.back();
                current->plistName = e.name;
                current->textureName = e.source;
            } else if (e.kind == PackEntry::Kind::FRAME) {
                // Frame names must be unique across all sheets, not just within one. The same set
                // later answers the manifest's frame lookups.
                if (!frameNames_.insert(e.name).second) {
                    return failed("pack line " + std::to_string(e.line) + ": frame " + e.name +
                                  " is already in a sheet");
                }
                const Rendered& r = rendered_[i];
                SheetFrame f;
                f.name = e.name;
                // Only the trimmed part is packed, while the full size and the offset are kept. A
                // 100x80 picture whose opaque part is 60x40 at (10, 5) is stored as 60x40 with
                // source size 100x80 and trim 10, 5.
                f.picture = crop(r.picture, r.trim);
                f.sourceWidth = r.picture.width;
                f.sourceHeight = r.picture.height;
                f.trimX = r.trim.x;
                f.trimY = r.trim.y;
                current->frames.push_back(std::move(f));
            }
        }
        for (Sheet& sheet : sheets) {
            std::string error, png;
            if (!packSheet(sheet, 2048, error)) return failed(error);
            if (!encodePng(composeSheet(sheet), png, error))
                return failed(sheet.textureName + ": " + error);
            // Sheets go straight to emit, so replacement works on single frames and not on a whole
            // sheet texture or its plist.
            if (!emit(sheet.textureName, png) || !emit(sheet.plistName, sheetPlist(sheet)))
                return false;
        }
        return true;
    }

    bool writeFiles() {
        for (size_t i = 0; i < entries_.size(); ++i) {
            const PackEntry& e = entries_[i];
            if (e.kind != PackEntry::Kind::FILE) continue;
            std::string bytes, error;
            bool replaced = false;
            if (!emitReplacement(e.name, replaced)) return false;
            if (replaced) {
                // emitReplacement does not hand back the bytes, so they are read again from the
                // output; a particle file that uses this texture then gets the real art.
                readFile(outPath(e.name).string(), fileBytes_[e.name]);
                continue;
            }
            const Rendered& r = rendered_[i];
            Picture picture = crop(r.picture, r.trim);
            // The entry's quality counts only for names ending in ".jpg"; all others become PNG.
            bool ok = endsWith(e.name, ".jpg") ? encodeJpeg(picture, e.quality, bytes, error)
                                               : encodePng(picture, bytes, error);
            if (!ok) return failed(e.name + ": " + error);
            if (!emit(e.name, bytes)) return false;
            fileBytes_[e.name] = bytes;
        }
        return true;
    }

    bool writeParticles() {
        for (const PackEntry& e : entries_) {
            if (e.kind != PackEntry::Kind::PARTICLE) continue;
            bool replaced = false;
            if (!emitReplacement(e.name, replaced)) return false;
            if (replaced) continue;
            std::string plist, error;
            if (!readFile((fs::path(opt_.art) / e.source).string(), plist)) {
                return failed("cannot read " + e.source);
            }
            // Only FILE entries leave bytes here, so a sheet frame or a sheet texture cannot serve
            // as a particle texture.
            auto texture = fileBytes_.find(e.texture);
            if (texture == fileBytes_.end() || !endsWith(e.texture, ".png")) {
                return failed("pack line " + std::to_string(e.line) + ": the texture " + e.texture +
                              " must be a .png file made earlier in the pack");
            }
            if (!fillParticleTemplate(plist, e.texture, texture->second, error)) {
                return failed(e.source + ": " + error);
            }
            if (!emit(e.name, plist)) return false;
        }
        return true;
    }

    bool copyFont() {
        for (const PackEntry& e : entries_) {
            if (e.kind != PackEntry::Kind::FONT) continue;
            bool replaced = false;
            if (!emitReplacement(e.name, replaced)) return false;
            if (replaced) continue;
            std::string bytes;
            // The font option is needed only when a FONT entry has no replacement.
            if (opt_.font.empty() || !readFile(opt_.font, bytes)) {
                return failed("the font " + e.name + " needs --font FILE (got '" + opt_.font +
                              "')");
            }
            if (!emit(e.name, bytes)) return false;
        }
        return true;
    }

    bool checkManifest() {
        std::string text, error;
        if (!readFile(opt_.manifest, text)) return failed("cannot read " + opt_.manifest);
        std::vector<ManifestEntry> manifest;
        if (!parseManifest(text, manifest, error)) return failed(error);
        // Missing names are counted rather than ending the loop, so one run lists them all.
        // Outputs the manifest does not mention are accepted.
        int missing = 0;
        for (const ManifestEntry& m : manifest) {
            bool present =
                m.isFrame ? frameNames_.count(m.name) != 0 : produced_.count(m.name) != 0;
            if (!present) {
                fail(std::string("the pack makes no ") + (m.isFrame ? "frame " : "file ") + m.name +
                     " (manifest line " + std::to_string(m.line) + ")");
                ++missing;
            }
        }
        return missing == 0;
    }

    bool writeStamp() {
        if (opt_.stamp.empty()) return true;
        std::string s;
        // One line per output, sorted by name because the map is; a 120-byte a.png gives "a.png
        // 120".
        for (const auto& [name, size] : produced_) s += name + " " + std::to_string(size) + "\n";
        std::string error;
        if (!writeIfChanged(opt_.stamp, s, error)) return failed(error);
        // The stamp's time tells the build that this run finished.
        std::error_code ec;
        // Needed because writeIfChanged leaves an identical stamp untouched, with its old time.
        fs::last_write_time(opt_.stamp, fs::file_time_type::clock::now(), ec);
        return true;
    }

    Options opt_;
    // Not changed after parsing: tasks hold references to its elements, and its indexes are the
    // keys of rendered_.
    std::vector<PackEntry> entries_;
    std::map<size_t, Rendered> rendered_;
    std::set<std::string> frameNames_;
    std::map<std::string, size_t> produced_;
    // Final bytes of each FILE output by name, kept for writeParticles.
    std::map<std::string, std::string> fileBytes_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // Each flag points at the field it fills. A repeated flag overwrites the earlier value.
    std::map<std::string, std::string*> flags = {
        {"--pack", &o.pack},       {"--manifest", &o.manifest}, {"--art", &o.art},
        {"--font", &o.font},       {"--out", &o.out},           {"--stamp", &o.stamp},
        {"--replace", &o.replace},
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A flag in last place has no value, so it falls through to the usage text and status 2,
        // as an unknown flag does.
        if (a == "--jobs" && i + 1 < argc) {
            o.jobs = std::atoi(argv[++i]);
        } else if (flags.count(a) && i + 1 < argc) {
            *flags[a] = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: assetgen --pack FILE --manifest FILE --art DIR --font FILE "
                         "--out DIR [--replace DIR] [--stamp FILE] [--jobs N]\n");
            return 2;
        }
    }
    if (o.pack.empty() || o.manifest.empty() || o.art.empty() || o.out.empty()) {
        std::fprintf(stderr, "assetgen: --pack, --manifest, --art and --out are required\n");
        return 2;
    }
    // hardware_concurrency may return 0, which becomes 1 job; 4 stays 4 and 16 is cut to 8. A
    // positive --jobs value is taken without that cap, while text that is not a number reads as 0
    // and ends up here.
    if (o.jobs <= 0) o.jobs = int(std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    return Generator(o).run();
}
