// The desktop executable: `crease` opens the game in a window; `crease --headless` runs it
// with no display, driven by a script, printing each dump as one line of JSON on stdout.
// `crease --verify FILE` replays a daily challenge's proof (status 0 verified, 1 not, 2 another
// version or not a proof); `crease --clip` renders a ball of a recording as a video (Clip.h).
// Exit status otherwise: 0 done, 1 the game could not start or the screenshot or the recording
// could not be written whole, 2 a bad option, a bad script line or a script file that is not
// read.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/Challenge.h"
#include "desktop/Clip.h"
#include "desktop/Options.h"
#include "desktop/Script.h"
#include "desktop/Session.h"
#include "platform/sdl/SdlPlatform.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    desktop::CommandLine cl;
    std::string error;
    if (!desktop::parseCommandLine(args, cl, error)) {
        std::fprintf(stderr, "crease: %s\n%s", error.c_str(), desktop::usage().c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(desktop::usage().c_str(), stdout);
        return 0;
    }
    if (!cl.clip.empty()) return desktop::clipCommand(cl, argv[0]);
    // A proof replays in a folder of its own, headless, whatever else the line asks for.
    if (!cl.verify.empty()) {
        std::string message;
        const int status = challenge::verify(cl.verify, desktop::findResourceDir(argv[0]), message);
        std::fprintf(status == 0 ? stdout : stderr, "%s\n", message.c_str());
        return status;
    }
    // The script is read and checked whole before the session exists, so that a bad line
    // leaves no data folder, settings file or recording behind.
    if (!cl.session.clockEpoch) cl.session.clockEpoch = desktop::wholeSecondsNow();
    std::vector<desktop::ScriptLine> script;
    if (!cl.script.empty()) {
        std::string text;
        if (!desktop::readScriptFile(cl.script, text, error)) {
            std::fprintf(stderr, "crease: %s\n", error.c_str());
            return 2;
        }
        desktop::ScriptState state;
        state.clock = *cl.session.clockEpoch;
        if (!desktop::parseScript(text, state, script, error)) {
            std::fprintf(stderr, "crease: %s: %s\n", cl.script.c_str(), error.c_str());
            return 2;
        }
    }

    cl.session.resourceDir = desktop::findResourceDir(argv[0]);
    desktop::Session session(cl.session);
    if (!session.ok()) {
        std::fprintf(stderr, "crease: %s\n", session.error().c_str());
        if (!cl.session.headless) platform::SdlPlatform::showStartError("Crease", session.error());
        return 1;
    }
    std::istringstream warnings(session.warning());
    for (std::string line; std::getline(warnings, line);)
        std::fprintf(stderr, "crease: %s\n", line.c_str());
    session.setDumpSink([](const nlohmann::json& state) {
        // Text from outside may hold any bytes: they print as U+FFFD, never abort the run.
        const std::string line =
            state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
    });

    std::vector<nlohmann::json> dumps;
    session.runScript(script, dumps);
    session.runFrames(cl.frames);
    int status = 0;
    if (!cl.session.headless) status = session.runWindow();
    // A screenshot or a recording that could not be written whole fails the run.
    if (!cl.screenshot.empty() && !session.saveScreenshot(cl.screenshot, error)) {
        std::fprintf(stderr, "crease: %s\n", error.c_str());
        status = 1;
    }
    if (!session.finishRecording(error)) {
        std::fprintf(stderr, "crease: %s\n", error.c_str());
        status = 1;
    }
    return status;
}
