// The key/value settings store: bools, ints, doubles and strings, persisted to one file.
// Every write replaces the file atomically (temporary file, then rename), so a process killed
// at any moment leaves the old or the new file, never a torn one. The fsync that guards
// against power loss runs on a background thread, off the frame thread. A file that cannot
// be parsed is moved aside (renamed with a ".corrupt-N" suffix), logged, and the store starts
// empty. A value of another type than asked, or a double that is not finite, reads as absent.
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
    const std::string& path() const { return path_; }

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteValueForKey(const std::string& key);
    // Writes are already durable on return (renamed into place); flush() also waits for the
    // background fsync. Kept for callers that want an explicit point.
    void flush();

    enum class Type { BOOL, INT, DOUBLE, STRING };
    struct Value {
        Type type;
        std::string text;  // the value as stored
    };
    const std::map<std::string, Value>& values() const { return values_; }

    ~SettingsStore();

private:
    void write();
    std::string path_;
    std::map<std::string, Value> values_;
    struct Syncer;
    std::unique_ptr<Syncer> syncer_;
};

}  // namespace engine
