// Command-line parsing. Every option has one spelling (--help also answers to -h); a value is
// the next argument.
#include "desktop/Options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <sys/stat.h>

namespace desktop {

namespace {

// Digits only, with an optional minus: no blanks and no plus sign, which strtoll would skip.
bool toLong(const std::string& s, long long& out) {
    // The index of the first digit: 1 after a leading minus, otherwise 0. A lone "-" has size 1,
    // which is not above 1, so it is refused on the next line, as is an empty string (size 0,
    // index 0).
    const size_t digits = !s.empty() && s[0] == '-' ? 1 : 0;
    // The cast matters because isdigit is undefined for a negative char, which a byte above 127
    // can be where char is signed.
    if (s.size() <= digits || !std::isdigit(static_cast<unsigned char>(s[digits]))) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    // Both tests are needed: "12x" stops at the x with errno still 0, while a number too large for
    // long long is read to its end but sets ERANGE.
    return *end == '\0' && errno == 0;
}

// stat follows symbolic links, so a link to a folder counts as a folder. A path that cannot be
// examined, such as one that does not exist yet, gives false, which lets fileValue accept a new
// output file.
bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file option names a file: not nothing, not a folder.
bool fileValue(const std::string& option, const std::string& path, std::string& error) {
    // An empty name has to be refused here because clipOptionsAgree reads an empty string as
    // "option not given".
    if (path.empty()) {
        error = option + " needs a file name";
        return false;
    }
    if (isDirectory(path)) {
        error = option + " " + path + " is a folder, not a file";
        return false;
    }
    return true;
}

// --clip needs its ball and its file, and its own options need --clip.
bool clipOptionsAgree(const CommandLine& c, std::string& error) {
    if (c.clip.empty()) {
        // clipBall is 0 until --ball sets it, and --ball takes nothing below 1, so a nonzero value
        // shows that the option was given.
        if (c.clipBall || !c.clipOut.empty() || c.progressLines) {
            error = "--ball, --out and --progress-lines go with --clip RECORDING";
            return false;
        }
        return true;
    }
    if (!c.clipBall || c.clipOut.empty()) {
        error = "--clip needs --ball N and --out FILE.mp4";
        return false;
    }
    // A count of 0 equals the default, so --frames 0 passes beside --clip.
    if (!c.script.empty() || !c.screenshot.empty() || !c.session.recordFile.empty() || c.frames) {
        error =
            "--clip replays its recording alone: --script, --frames, --screenshot and "
            "--record do not go with it";
        return false;
    }
    // The size is tested when --window was given, as width and height otherwise still hold the
    // session's own defaults. 1280x720 passes; 1281x720 leaves a remainder of 1 and is refused.
    if (c.clipSize && (c.session.width % 2 || c.session.height % 2)) {
        error = "a clip's --window needs even numbers, e.g. 1280x720";
        return false;
    }
    return true;
}

}  // namespace

std::string usage() {
    return "usage: crease [options]\n"
           "  --headless           run without a display (offscreen target)\n"
           "  --script FILE        run the commands of FILE (one a line, # comments;\n"
           "                       a plain file of at most 16 MiB)\n"
           "  --seed N             seed of the random numbers (default 1)\n"
           "  --data-dir DIR       folder of the settings store (default: the user's data folder)\n"
           "  --clock EPOCH        start of the device clock, seconds since 1970 UTC\n"
           "                       (default: the real time; it then moves with the frames)\n"
           "  --frames N           run N more frames after the script\n"
           "  --screenshot FILE    write the last frame as a PNG\n"
           "  --record FILE        write the session as a script that replays it headless\n"
           "  --window WxH         window size in pixels (default 1136x640)\n"
           "  --fullscreen         start full screen (F11 toggles)\n"
           "  --interstitials      show simulated adverts after a wicket (for testing;\n"
           "                       off by default)\n"
           "  --clip RECORDING     render a ball of a recording (--record) as an MP4 video,\n"
           "                       headless, in a throwaway data folder; with --ball N (from 1,\n"
           "                       counted over the whole recording) and --out FILE.mp4;\n"
           "                       --window WxH sets its size (default 1280x720)\n"
           "  --progress-lines     with --clip: print \"progress P\" lines (P from 0 to 1) on\n"
           "                       stdout instead of the terminal's progress bar\n"
           "  --verify FILE        replay a daily challenge's proof headless and say whether\n"
           "                       it scores what it claims (status 0 yes, 1 no, 2 another\n"
           "                       version or not a proof)\n"
           "  --help               print this text\n";
}

// Reads the options left to right and stops at the first bad one, leaving in `out` whatever was
// stored before it. An option given twice keeps its last value. Rules that span several options
// wait until the loop is over, so their order on the command line is free.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    // Without --headless the game opens a window with sound.
    out.session.headless = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves `i` onto it, so the loop's own step then goes past it:
        // with "--seed 5" at index 0, `i` becomes 1 here and 2 for the next round. The argument is
        // taken whatever it looks like, so "--script --headless" names a file "--headless".
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.session.headless = true;
        } else if (a == "--fullscreen") {
            out.session.fullscreen = true;
        } else if (a == "--interstitials") {
            out.session.interstitials = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still makes the call
            // fail.
            out.help = true;
        } else if (a == "--script") {
            // value must run first: it fills the string that fileValue then checks, and the ||
            // skips that check when no argument is left.
            if (!value(out.script) || !fileValue(a, out.script, error)) return false;
        } else if (a == "--verify") {
            if (!value(out.verify) || !fileValue(a, out.verify, error)) return false;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot) || !fileValue(a, out.screenshot, error)) return false;
        } else if (a == "--record") {
            if (!value(out.session.recordFile) || !fileValue(a, out.session.recordFile, error))
                return false;
        } else if (a == "--data-dir") {
            if (!value(out.session.dataDir)) return false;
            // An empty folder name would mean the player's own data folder.
            if (out.session.dataDir.empty()) {
                error = "--data-dir needs a folder name";
                return false;
            }
        } else if (a == "--seed") {
            long long n = 0;
            if (!value(v)) return false;
            if (!toLong(v, n) || n < 0) {
                error = "--seed needs a whole number, 0 or more";
                return false;
            }
            // n is between 0 and the largest long long here, so the conversion to unsigned keeps
            // its value.
            out.session.seed = uint64_t(n);
        } else if (a == "--clock") {
            long long n = 0;
            if (!value(v)) return false;
            if (!toLong(v, n) || n < 0 || double(n) > MAX_EPOCH) {
                error = "--clock needs whole seconds since 1970, 0 to 128849018820 (the year 6053)";
                return false;
            }
            out.session.clockEpoch = double(n);
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v)) return false;
            if (!toLong(v, n) || n < 0 || n > MAX_FRAMES) {
                error = "--frames needs a whole number, 0 to " + std::to_string(MAX_FRAMES);
                return false;
            }
            out.frames = int(n);
        } else if (a == "--window") {
            if (!value(v)) return false;
            // Splits at the first x: "1136x640" gives 4, hence "1136" and "640". In "10x20x30" the
            // second part is "20x30", which toLong refuses, and a missing side leaves an empty
            // string, refused too.
            const size_t x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !toLong(v.substr(0, x), w) ||
                !toLong(v.substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384) {
                error = "--window needs WIDTHxHEIGHT, e.g. 1136x640";
                return false;
            }
            out.session.width = int(w);
            out.session.height = int(h);
        } else if (a == "--clip") {
            if (!value(out.clip) || !fileValue(a, out.clip, error)) return false;
        } else if (a == "--out") {
            if (!value(out.clipOut) || !fileValue(a, out.clipOut, error)) return false;
        } else if (a == "--ball") {
            long long n = 0;
            if (!value(v)) return false;
            // The upper bound keeps the number within a 32-bit int for the cast below.
            if (!toLong(v, n) || n < 1 || n > 1000000000) {
                error = "--ball needs a whole number, 1 or more";
                return false;
            }
            out.clipBall = int(n);
        } else if (a == "--progress-lines") {
            out.progressLines = true;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
        // `a` still names the option although value has moved `i`, since the reference was bound
        // to its element beforehand. A malformed size has already returned, so the flag goes with
        // a valid width and height.
        if (a == "--window") out.clipSize = true;
    }
    if (!clipOptionsAgree(out, error)) return false;
    // Derived after the loop, so that --headless turns the sound off wherever it stands among the
    // options.
    out.session.audio = !out.session.headless;
    return true;
}

}  // namespace desktop
