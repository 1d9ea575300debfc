/*
 * Builds the settings path from environment variables alone, without touching the disk.
 */
#include "desktop/DataFolder.h"

#include <cstdlib>

namespace desktop {

std::string userDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        std::string dir = xdg;
        // Both "/data" and "/data/" give "/data/crease".
        if (dir.back() != '/') dir += '/';
        return dir + "crease";
    }
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, since back() below needs at least one character.
    if (home && home[0]) {
        std::string dir = home;
        if (dir.back() != '/') dir += '/';
        return dir + ".local/share/crease";
    }
    return "crease-data";
}

}  // namespace desktop
