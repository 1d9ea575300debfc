// A session written down as a script of the headless mode, so that it replays bit for bit:
// `frames N` for the frames between two inputs, then the input (`down`/`move`/`up X Y` in
// design points for the first finger, `key back`, `background`, `foreground`, `clock set`),
// each number printed with the fewest digits that read back as the same value.
//
// Only what the script language can say is written; anything else (a second finger, a
// cancelled touch, a settings entry no script line can hold) becomes a comment saying that
// the replay may differ from there on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/SettingsStore.h"
#include "platform/sdl/SdlPlatform.h"

namespace desktop {

class Recorder {
  public:
    // Frames are written at least this often, so that a session cut short keeps most of them.
    static constexpr long long MAX_PENDING_FRAMES = 600;

    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Opens `path` for writing without changing it yet (a file that is not there is created
    // empty): a path that cannot be written is found before anything else of the session is
    // made. False with a message in `error`.
    bool open(const std::string& path, std::string& error);
    // Starts the recording in the file opened: an existing file is emptied first.
    void begin();
    // Gives up before begin: the file is left as it was (one that open created is removed).
    void abandon();
    const std::string& path() const { return path_; }
    // The first write that failed ("cannot write the recording PATH: reason"), or "". After a
    // failure nothing more is written.
    const std::string& error() const { return error_; }

    // Keeps every line written in memory too (with or without a file), so that the session so
    // far can be had as a script at any moment (the daily challenge's proof).
    void keepInMemory() { inMemory_ = true; }
    // The lines so far, the frames not yet written as a last `frames` line; "" unless
    // keepInMemory was called before begin.
    std::string text() const;

    // "# text", one comment line per line of `text`.
    void comment(const std::string& text);
    // One more frame of the session.
    void frame();
    // Writes the pending frames, then `line` (a script command).
    void command(const std::string& line);
    // The input the platform handed to the engine.
    void input(const platform::InputRecord& record);
    // Lines that put the settings store back as `store` holds it now: `store clear`, then one
    // `store` line a key.
    void storeSnapshot(const engine::SettingsStore& store);
    // Writes the pending frames and closes the file; false when any write failed (see
    // error()). Safe to call twice.
    bool close();

    // The shortest text that reads back (strtod) as `value`, or as the same float.
    static std::string number(double value);
    static std::string number(float value);
    // The `store` line for an entry, or "" when no script line can hold it.
    static std::string storeLine(const std::string& key, const engine::SettingsStore::Value& value);

  private:
    void flushFrames();
    void write(const std::string& line);

    void fail();

    int fd_ = -1;  // from open until begin (or abandon)
    bool created_ = false;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
    long long pendingFrames_ = 0;
    bool inMemory_ = false;
    bool begun_ = false;
    std::string memory_;
};

}  // namespace desktop
