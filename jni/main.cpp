// The native entry point: it creates the one application delegate, which lives until the
// process ends (creating it registers it as the running application).
#include "jni/main.h"

#include "AppDelegate.h"
#include "engine/Log.h"

extern "C" void crease_app_init() {
    engine::logTagged("main", "crease_app_init");
    new AppDelegate();
}
