// The native entry point, called once by the platform's glue when the native library starts.
#pragma once

extern "C" void crease_app_init();
