// The key/value settings store: bools, ints, doubles and strings, persisted to one file.
//
// Writing. The frame thread never touches the disk. A change is kept in memory and handed to
// the store's one writer thread, which applies it to its own copy, writes the whole file to a
// temporary file beside it, syncs its data, renames it over the old file and syncs the folder.
// So after a crash or a power cut the file on disk is the old one or the new one, whole.
// Hand-overs that arrive while the writer is busy coalesce: the writer then takes them all at
// once and writes one file. A director frame is one batch, so everything set in one frame is
// handed over once, at the frame's end, as one write.
//
// What "flushed" means:
//   - a setter (outside a batch) or flush() has *handed over* the change: it returns in
//     microseconds and the writer starts on it at once. It survives the process being killed
//     only once the writer has renamed the file, usually within a millisecond or two;
//   - sync() returning means *flushed*: everything set before the call is in the file on disk,
//     the file's data and the folder entry synced, so neither a kill nor a power cut can lose
//     it. Going to the background (engine::Application::enterBackground) and closing the store
//     (quit) sync, as a phone gives an app time for it then.
//
// Reading. A file is read line by line and every entry that reads whole is kept. A damaged
// line (or a cut last line when the end line is missing, or a checksum that does not match) is
// dropped with a log line, a copy of
// the damaged file is kept beside it (".corrupt-N") and a clean file is written at once. A file
// that is empty, has no header at all, cannot be opened or is not a plain file cannot be read:
// it is moved aside (".corrupt-N"), logged, and the store starts empty, never silently; both
// cases are also put in one line for the player in notice(). A UTF-8 byte-order mark is
// allowed. A value of another type than asked, a value whose text does not parse as its type,
// or a double that is not finite, reads as absent (the default), with one log line per key.
//
// The folder. The store takes a lock (".lock" beside the file) so that one data folder has one
// writer at a time; a second store on the same file is read-only and says so in problem(). A
// folder that cannot take the file (a plain file in its place, read-only, full) is found at
// open, by reserving the room of a trial file there; the store then stays in memory for the
// run and says why in problem(). A file that is a symbolic link is written through: the new
// file replaces the link's target, and a damaged target is moved or copied aside beside itself;
// a link to anything but a plain file (a pipe, a device, a folder) is left alone, and the store
// stays in memory.
//
// The file is UTF-8 text, one entry a line, keys in sorted order:
//
//     # Crease settings ...            comment lines (and blank lines) are ignored
//     crease-settings 1                the header: the first line that is not a comment
//     b bSoundOn true                  TYPE KEY VALUE: b bool (true/false), i int (decimal),
//     i hs 57                            d double (shortest text that reads back exactly),
//     d currentFuel 100                  s string (the rest of the line after one space)
//     s NAME0 Ann Lee
//     end crc32 1a2b3c4d               the trailer, with the CRC-32 of every byte before it: a
//                                        file without it is taken as truncated, one whose
//                                        checksum differs as changed (engine/DurableFile.h)
//
// In keys and values a backslash starts an escape: \\ (backslash), \n, \r, \t, and \xHH for
// any other control byte and for a space inside a key. Bytes 0x80 and above are kept as is.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SettingsStore {
  public:
    // The store the game uses; open() must have been called first (else it is in memory only).
    static SettingsStore& getInstance();
    // Opens (or creates) the store at `path`, loading what is there. Returns false when the
    // file existed but did not read whole (what was kept, dropped and moved is logged), or
    // when the store cannot save (see problem()).
    bool open(const std::string& path);
    // Syncs, then forgets everything and detaches from any file.
    void close();
    // The file the store writes, or "" when it is in memory only.
    const std::string& path() const { return path_; }
    // Why this store cannot save, in one line for the player ("" when it can): the folder
    // cannot be written, another running game holds the folder's lock, or the file is a link
    // to something that is not a file.
    const std::string& problem() const { return problem_; }
    // What open found wrong with the file, in one line for the player ("" when it read whole
    // or there was none): an unreadable file moved aside, or damaged lines left out.
    const std::string& notice() const { return notice_; }
    // True when another store (another running game) holds the lock of this file's folder.
    bool lockedByOther() const { return lockedByOther_; }
    // True while this store holds the lock of its folder: then, and only then, may anything of
    // the game's (settings, career, analytics) be written there.
    bool holdsLock() const { return lockFd_ >= 0; }

    // The value under `key`, or `defaultValue` when it is absent, of another type, does not
    // parse as its type, or (doubles) is not finite.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    // Stores the value (replacing one of any type) and hands it to the writer, unless a batch
    // is open; setting the value already stored changes nothing.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    // Whether any value, of any type, is stored under `key`.
    bool hasKey(const std::string& key) const;
    // Removes the value and hands that over (nothing when there is none).
    void deleteValueForKey(const std::string& key);
    // Hands what changed over to the writer and returns at once; inside a batch it waits for
    // the batch's end.
    void flush();
    // Waits until everything set so far (an open batch included) is flushed: on disk, synced.
    void sync();
    // Between beginBatch() and the matching endBatch() setters only change memory; the change
    // is handed over once at the end (nesting allowed). A director frame is one batch.
    void beginBatch();
    void endBatch();
    // Files the writer has written since open (tests: many saves coalesce into one write).
    long writeCount() const;

    enum class Type { BOOL, INT, DOUBLE, STRING };
    struct Value {
        Type type;
        std::string text;  // the value as stored
    };
    // Everything stored, by key (dumps and tests).
    const std::map<std::string, Value>& values() const { return values_; }

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // One change handed to the writer: a value set, or (erase) a key removed.
    struct Change {
        std::string key;
        Value value;
        bool erase = false;
    };

  private:
    void set(const std::string& key, Type type, const std::string& text);
    // The value under `key` if it has `type`; logs (once per key) when it has another.
    const Value* typed(const std::string& key, Type type) const;
    void reportOnce(const std::string& key, const std::string& what) const;
    void changed(Change change);
    void handOver();
    std::string path_;
    std::string problem_;
    std::string notice_;
    bool lockedByOther_ = false;
    int lockFd_ = -1;
    std::map<std::string, Value> values_;
    mutable std::map<std::string, bool> reported_;
    int batchDepth_ = 0;
    std::vector<Change> changes_;  // not yet handed over
    bool rewrite_ = false;         // the file needs writing even without a change
    struct Writer;
    std::unique_ptr<Writer> writer_;
};

}  // namespace engine
