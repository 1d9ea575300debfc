// Peak memory of a two-minute headless play (the crease executable on a script: a returning
// player presses play and swings at every ball for 7,200 frames), beside the least a program
// needs to hold the same decoded pictures and font sizes (MemoryFloor.cpp: each picture the game
// holds at the end of that play, decoded once as 32-bit pixels, and each font face and pixel
// size it holds open, opened and shaped once with FreeType and HarfBuzz; nothing else). Each is a
// fresh process; its peak resident size is the kernel's (getrusage of the child). The two take
// turns, each going first in turn, `--repetitions N` times (default 3); the ratio is the median of
// the turns' ratios, with their range. Goal: at most 1.5.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/common/ReturningPlayerGame.h"
#include "bench/common/Stats.h"
#include "engine/Backend.h"
#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "platform/sdl/FreeTypeFonts.h"
#include "platform/sdl/SdlGraphics.h"
#include "support/GameLadder.h"

extern char** environ;

namespace {

using bench::median;

// The play after the splash: the play button, then a swing at each ball.
std::vector<std::string> playLines() {
    std::vector<std::string> lines = {"tap 568 220", "frames 60"};
    for (int frames = 60; frames < 7200; frames += 120) {
        lines.push_back("drag 700 300 640 520 10");
        lines.push_back("frames 110");
    }
    return lines;
}

// Runs `args` with stdout and stderr to /dev/null; its peak resident size in kilobytes, or -1.
long peakKilobytes(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

}  // namespace

// Plays the script's play in this process and writes what the game then holds to `list`, one
// thing a line: "picture PATH" for a picture's pixels, "font SIZE PATH" for a font size.
int listPictures(const std::string& list) {
    bench::ReturningPlayerGame game(1, "crease-bench-memory-play");
    for (const std::string& line : playLines()) {
        if (line.rfind("frames ", 0) == 0)
            game.frames(std::atoi(line.c_str() + 7));
        else
            game.line(line, true);
    }
    std::ofstream out(list);
    const std::string resources = CREASE_RESOURCE_DIR "/iphonehd";
    const auto* graphics = dynamic_cast<const platform::SdlGraphics*>(engine::backend().graphics);
    for (const auto& entry : std::filesystem::directory_iterator(resources)) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        // Headless, a picture is decoded only when it is drawn: one known by its size alone
        // holds no pixels.
        const engine::Texture* texture = engine::TextureCache::getInstance().getTextureForKey(name);
        if ((ext == ".png" || ext == ".jpg") && texture && graphics &&
            graphics->holdsPixels(texture->getId()))
            out << "picture " << entry.path().string() << "\n";
    }
    if (const auto* fonts = dynamic_cast<const platform::FreeTypeFonts*>(engine::backend().fonts))
        for (const auto& [path, size] : fonts->openSizes())
            out << "font " << size << " " << path << "\n";
    return out ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--list-pictures") == 0) return listPictures(argv[2]);
    int repetitions = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--repetitions") == 0)
            repetitions = std::max(1, std::atoi(argv[i + 1]));
    const support::TempDir folder("crease-bench-memory");
    const std::string script = folder.path() + "/play.txt";
    {
        std::ofstream out(script);
        out << support::scriptOf(support::returningPlayer());
        out << "frames " << support::kFramesToGame << "\n";
        for (const std::string& line : playLines()) out << line << "\n";
    }
    // The pictures the game holds after that play, found by playing it once in a process of
    // its own: a child's peak size counts the size of the process it was started from, which
    // must stay small.
    const std::string list = folder.path() + "/pictures.txt";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    if (peakKilobytes({self, "--list-pictures", list}) < 0) {
        std::fprintf(stderr, "the play that finds the pictures failed\n");
        return 1;
    }
    std::vector<std::string> pictures;
    std::vector<std::string> floor = {MEMORY_FLOOR_EXE};
    size_t fonts = 0;
    {
        std::ifstream in(list);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("picture ", 0) == 0) pictures.push_back(line.substr(8));
            const size_t space = line.find(' ', 5);
            if (line.rfind("font ", 0) == 0 && space != std::string::npos) {
                floor.insert(floor.end(),
                             {"--font", line.substr(space + 1), line.substr(5, space - 5)});
                ++fonts;
            }
        }
    }
    std::sort(pictures.begin(), pictures.end());
    std::printf("the game holds %zu pictures:", pictures.size());
    for (const std::string& p : pictures)
        std::printf(" %s", std::filesystem::path(p).filename().c_str());
    std::printf("\nand %zu font sizes:", fonts);
    for (size_t i = 1; i + 2 < floor.size(); i += 3)
        std::printf(" %s %s", std::filesystem::path(floor[i + 1]).filename().c_str(),
                    floor[i + 2].c_str());
    std::printf("\n");
    floor.insert(floor.end(), pictures.begin(), pictures.end());

    std::vector<double> game, bare, each;
    for (int k = 0; k < repetitions; ++k) {
        long g = 0, f = 0;
        const std::string data = folder.path() + "/data" + std::to_string(k);
        std::filesystem::create_directory(data);
        const std::vector<std::string> play = {CREASE_EXE, "--headless", "--script",
                                               script,     "--data-dir", data};
        if (k % 2 == 0) {
            g = peakKilobytes(play);
            f = peakKilobytes(floor);
        } else {
            f = peakKilobytes(floor);
            g = peakKilobytes(play);
        }
        if (g <= 0 || f <= 0) {
            std::fprintf(stderr, "the %s did not run to its end\n", g <= 0 ? "game" : "floor");
            return 1;
        }
        std::printf("turn %d: game %.1f MB, floor %.1f MB\n", k + 1, g / 1024.0, f / 1024.0);
        game.push_back(double(g));
        bare.push_back(double(f));
        each.push_back(double(g) / double(f));
    }
    const double ratio = median(each);
    std::printf("peak resident size, game %.1f MB / floor %.1f MB (medians)\n", median(game) / 1024,
                median(bare) / 1024);
    std::printf(
        "two-minute headless play / the same pictures and font sizes: %.3f (goal: at most 1.50) "
        "%s, median of %d turns, %.3f to %.3f\n",
        ratio, ratio <= 1.5 ? "ok" : "ABOVE THE GOAL", repetitions,
        *std::min_element(each.begin(), each.end()), *std::max_element(each.begin(), each.end()));
    return 0;
}
