// The settings file loader on any bytes: it never crashes, and what it keeps survives a
// save: loaded, saved and loaded again, the store holds the same entries, types and texts.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "engine/SettingsStore.h"

namespace {

// Set and removed again to make the store write its file; never a key of the inputs.
const char* const PROBE_KEY = "crease fuzz probe";

bool sameEntries(const std::map<std::string, engine::SettingsStore::Value>& a,
                 const std::map<std::string, engine::SettingsStore::Value>& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.type != j->second.type ||
            i->second.text != j->second.text)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input starts in an empty folder: the files moved aside by the last one go too.
    const std::string dir = fuzz::scratchDir() + "/settings";
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/settings";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), size);

    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.close();
    store.open(path);
    const auto loaded = store.values();
    if (loaded.count(PROBE_KEY)) {
        store.close();
        return 0;
    }
    store.setBoolForKey(PROBE_KEY, true);
    store.deleteValueForKey(PROBE_KEY);
    store.flush();
    store.close();

    FUZZ_CHECK(store.open(path), "the file the store wrote does not read back");
    FUZZ_CHECK(sameEntries(loaded, store.values()),
               "what loaded, saved and loaded again is not the same");
    store.close();
    return 0;
}
