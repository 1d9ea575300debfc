#include "engine/Backend.h"

namespace engine {

namespace {
Backend installed;
}

void setBackend(const Backend& b) {
    installed = b;
}

const Backend& backend() {
    return installed;
}

}  // namespace engine
