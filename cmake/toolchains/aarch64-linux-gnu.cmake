# The phone's processor on a Debian machine: Debian's cross compiler (crossbuild-essential-arm64)
# and the arm64 multiarch packages of every library (./scripts/deps.sh arm64 installs both).
# What the build runs that it also built (the asset generator, the tests, the golden replays and
# the game they start) runs under qemu-user through CMAKE_CROSSCOMPILING_EMULATOR, so no binfmt
# registration is needed.
#
#   cmake -S . -B build/aarch64 -G Ninja \
#       -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and package files are found in the multiarch folders of the arm64 packages
# (/usr/lib/aarch64-linux-gnu), through the library architecture above; programs are the build
# machine's own.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config of the arm64 packages")

# The multiarch loader and libraries of the arm64 packages, found as the phone's would be.
# (Pointing qemu at the cross compiler's own libc folder with -L pairs its loader with the
# multiarch libc, and a run hangs at its first thread.)
find_program(CREASE_QEMU_AARCH64 qemu-aarch64)
if(NOT CREASE_QEMU_AARCH64)
    message(FATAL_ERROR "  qemu-aarch64 not found: run ./scripts/deps.sh arm64 (package qemu-user)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CREASE_QEMU_AARCH64})
