// The key/value settings store: bools, ints, doubles and strings, persisted to one file.
// Every write replaces the file atomically (temporary file, then rename), so a process killed
// at any moment leaves the old or the new file, never a torn one. The fsync that guards
// against power loss runs on a background thread, off the frame thread. A file that cannot
// be parsed is moved aside (renamed with a ".corrupt-N" suffix), logged, and the store starts
// empty. A value of another type than asked, a value whose text does not parse as its type,
// or a double that is not finite, reads as absent (the default), with one log line per key.
//
// The file is UTF-8 text, one entry a line, keys in sorted order:
//
//     # Crease settings ...            comment lines (and blank lines) are ignored
//     crease-settings 1                the header: the first line that is not a comment
//     b bSoundOn true                  TYPE KEY VALUE: b bool (true/false), i int (decimal),
//     i hs 57                            d double (shortest text that reads back exactly),
//     d currentFuel 100                  s string (the rest of the line after one space)
//     s NAME0 Ann Lee
//     end                              the trailer: a file without it is taken as truncated
//
// In keys and values a backslash starts an escape: \\ (backslash), \n, \r, \t, and \xHH for
// any other control byte and for a space inside a key. Bytes 0x80 and above are kept as is.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {

class SettingsStore {
  public:
    // The store the game uses; open() must have been called first (else it is in memory only).
    static SettingsStore& getInstance();
    // Opens (or creates) the store at `path`, loading what is there. Returns false when the
    // file existed but was unreadable (it has then been moved aside).
    bool open(const std::string& path);
    // Forgets everything and detaches from any file (tests).
    void close();
    // The file the store writes, or "" when it is in memory only.
    const std::string& path() const { return path_; }

    // The value under `key`, or `defaultValue` when it is absent, of another type, does not
    // parse as its type, or (doubles) is not finite.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    // Stores the value (replacing one of any type) and rewrites the file at once, unless a
    // batch is open; setting the value already stored writes nothing.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    // Whether any value, of any type, is stored under `key`.
    bool hasKey(const std::string& key) const;
    // Removes the value and rewrites the file (nothing when there is none).
    void deleteValueForKey(const std::string& key);
    // A write is in place on return (renamed over the old file), so a process killed after it
    // keeps it; flush() also writes an open batch and waits for the background fsync that lets
    // the file outlive a power loss.
    void flush();
    // Between beginBatch() and the matching endBatch() setters only change memory; the file
    // is written once at the end (nesting allowed). For hosts that store many keys at once.
    void beginBatch();
    void endBatch();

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

  private:
    void set(const std::string& key, Type type, const std::string& text);
    // The value under `key` if it has `type`; logs (once per key) when it has another.
    const Value* typed(const std::string& key, Type type) const;
    void reportOnce(const std::string& key, const std::string& what) const;
    void write();
    std::string path_;
    std::map<std::string, Value> values_;
    mutable std::map<std::string, bool> reported_;
    int batchDepth_ = 0;
    bool batchDirty_ = false;
    struct Syncer;
    std::unique_ptr<Syncer> syncer_;
};

}  // namespace engine
