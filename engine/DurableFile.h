// The one way the game keeps a file: read only as a plain file of bounded size, replaced whole
// and durably, checked by an end line with a checksum, and set aside under a new name when it
// is damaged. The settings store and the desktop career both go through here.
//
// Replacing. replaceFile() writes a temporary file beside the target ("<target>.tmp"), syncs
// its data, renames it over the target and syncs the folder: after a crash or a power cut the
// target is the old file or the new one, whole. The rename is the commit point; a failure
// before it leaves the old file as it was and removes the temporary one.
//
// Links. A kept file that is a symbolic link is written through: writeTarget() names the file
// at the end of the links, which is what is read, replaced and set aside, so the player's link
// stays a link. A link that leads to anything but a plain file is not a kept file.
//
// End line. A kept file ends with "end crc32 XXXXXXXX", the zlib CRC-32 of every byte before
// that line (a leading UTF-8 byte-order mark left out), in eight lower-case hex digits. An end
// line must itself end with a line break; a bare "end" line is what files written before the
// checksum end with, and still reads.
//
// Writers. A DurableWriter is a thread of its own that replaces one file with the last text
// handed to it; a hand-over costs the caller a copy of the text. Every live writer is synced
// by syncWriters(), which going to the background and quitting call.
//
// Failures. A save that fails is reported through reportSaveFailure(); the first one of a run
// is kept for the player (takeSaveFailureNotice()), every one is logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The folder of `path` ("." for a bare name, "/" for a file at the root).
std::string parentDirectory(const std::string& path);
// Where writes for `path` go: the path itself, or the file its chain of links ends at.
std::string writeTarget(const std::string& path);

// A kept file's bytes, or why they cannot be had.
struct FileText {
    bool present = false;  // false: nothing there (a link to a file not made yet included)
    bool plain = true;     // false: a folder, a pipe, a device, a link loop...
    std::string text;
    std::string error;  // "" when `text` is the whole file
};
// Reads `path` (links followed) if it is a plain file of at most `maxBytes`, never blocking
// on a pipe or a device and never reading past the cap.
FileText readPlainFile(const std::string& path, size_t maxBytes);

// Replaces `target` with `text` whole or not at all (see above). "" on success, else what
// failed, in words.
std::string replaceFile(const std::string& target, const std::string& text);
// Removes what a process killed mid-write may have left beside `target`.
void removeLeftovers(const std::string& target);
// The first free name "<base>.corrupt-N", N from 1.
std::string nextAsideName(const std::string& base);
// Keeps a durable copy of `text` (a damaged file's bytes) beside `target` under the next free
// aside name; the name on success, else "" with `error` set.
std::string copyAside(const std::string& target, const std::string& text, std::string& error);
// Moves `target` aside under the next free aside name and syncs the folder; the name on
// success, else "" with `error` set.
std::string moveAside(const std::string& target, std::string& error);

// The zlib CRC-32 of `bytes`.
uint32_t crc32Of(std::string_view bytes);
// The end line (with its line break) for a file whose every byte before it is `body`.
std::string endLine(std::string_view body);
// What the line `line` (without its line break) is as an end line.
enum class EndLine {
    NONE,        // not an end line
    UNCHECKED,   // "end": a file written before the checksum
    CHECKED,     // "end crc32 X" and X is the checksum of the body
    MISMATCHED,  // "end crc32 X", and the body does not have that checksum
};
EndLine checkEndLine(std::string_view line, std::string_view body);
// `text` without a leading UTF-8 byte-order mark.
std::string_view withoutByteOrderMark(std::string_view text);

// Reports a failed save of `what` ("the settings", "the career") with the reason; logged every
// time, kept as the run's notice the first time. Any thread.
void reportSaveFailure(const std::string& what, const std::string& error);
// The first failed save of the run, in one line for the player, once; "" afterwards and when
// none has failed. Any thread.
std::string takeSaveFailureNotice();
// Forgets the run's failed saves (a new run in the same process).
void resetSaveFailures();

// A thread that keeps one file replaced with the last text handed to it.
class DurableWriter {
  public:
    // `what` names the file in reports ("the career").
    DurableWriter(std::string target, std::string what);
    // Waits for the last hand-over to be written.
    ~DurableWriter();
    DurableWriter(const DurableWriter&) = delete;
    DurableWriter& operator=(const DurableWriter&) = delete;

    // Hands `text` over and returns at once; a text not yet taken is replaced by the newer one.
    void write(std::string text);
    // Waits until everything handed over is on disk (or failed and was reported).
    void sync();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Syncs every live DurableWriter.
void syncWriters();

}  // namespace engine
