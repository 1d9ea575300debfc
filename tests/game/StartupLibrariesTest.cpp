// What a start loads: the splash needs no picture, text or sound, so a headless first frame
// maps none of SDL, SDL_image, SDL_ttf and SDL_mixer; headless, the game scene lays its labels out
// with FreeType and HarfBuzz alone, still mapping no SDL; a headless run decodes no picture and
// opens SDL_ttf only when it draws (a screenshot) and never loads the mixer, as it plays no sound.
// Read from the dynamic loader's own report on the real executable.
#include <sys/wait.h>

#include "support/GameTestSupport.h"

using namespace gametest;

namespace {

// The libraries the loader initialised while `crease` ran with `args`.
std::string librariesLoaded(const std::string& args) {
    TempDir logs;
    const std::string err = logs.path() + "/err";
    const std::string command =
        "LD_DEBUG=libs " + std::string(CREASE_EXE) + " " + args + " >/dev/null 2>" + err;
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::string loaded;
    std::istringstream lines(readFile(err));
    for (std::string line; std::getline(lines, line);)
        if (line.find("calling init:") != std::string::npos) loaded += line + "\n";
    return loaded;
}

TEST(StartupLibraries, TheFirstFrameLoadsNoCodecAndHeadlessRunsNeverLoadTheMixer) {
    TempDir data;
    const std::string common = "--headless --seed 3 --clock 1699999980 --data-dir " + data.path();
    const std::string first = librariesLoaded(common + " --frames 1");
    ASSERT_NE(first.find("libc.so"), std::string::npos) << "no loader report:\n" << first;
    // Not even SDL, nor the window system and sound libraries it links.
    for (const char* lib :
         {"libSDL2-2.0", "libSDL2_image", "libSDL2_ttf", "libSDL2_mixer", "libpng", "libjpeg",
          "libfreetype", "libharfbuzz", "libX11", "libwayland", "libpulse", "libasound"})
        EXPECT_EQ(first.find(lib), std::string::npos) << lib << " at the first frame:\n" << first;

    const std::string game = librariesLoaded(common + " --frames 40");
    EXPECT_NE(game.find("libharfbuzz"), std::string::npos) << game;
    // (FreeType brings libpng with it, for the glyphs some fonts keep as PNGs.)
    for (const char* lib :
         {"libSDL2-2.0", "libSDL2_ttf", "libSDL2_image", "libjpeg", "libSDL2_mixer", "libX11"})
        EXPECT_EQ(game.find(lib), std::string::npos) << lib << " in a game that draws nothing:\n"
                                                     << game;

    const std::string shot =
        librariesLoaded(common + " --frames 40 --screenshot " + data.path() + "/shot.png");
    EXPECT_NE(shot.find("libSDL2_image"), std::string::npos) << shot;
    EXPECT_NE(shot.find("libjpeg"), std::string::npos) << shot;
    EXPECT_NE(shot.find("libSDL2_ttf"), std::string::npos) << shot;
    EXPECT_EQ(shot.find("libSDL2_mixer"), std::string::npos) << shot;
}

}  // namespace
