// <regex> for the tests. GCC 12 at -O2 with the sanitizers sees an uninitialised std::function
// inside <regex> (a false positive in its own header); the warning is silenced for that header
// only and stays on for the code that includes this one.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
