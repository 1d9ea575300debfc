# Box2D 2.4.1, compiled here from Debian's source package (its patches applied) with the
# project's flags, as a static library: the prebuilt library was compiled with other flags, and
# rounds differently where the processor can fuse a multiply and an add. ./scripts/deps.sh
# fetches the source into the folder below (`apt-get source box2d`); nothing of it is kept in
# this repository. Without it the configure step stops: it never falls back to another build of
# the library. Defines box2d::box2d.
set(CREASE_BOX2D_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build/_deps/box2d-2.4.1" CACHE PATH
    "Box2D 2.4.1's source, unpacked from Debian's source package")

set(_crease_box2d_lists "${CREASE_BOX2D_SOURCE_DIR}/CMakeLists.txt")
set(_crease_box2d_found FALSE)
if(EXISTS "${_crease_box2d_lists}" AND EXISTS "${CREASE_BOX2D_SOURCE_DIR}/include/box2d/box2d.h")
    file(STRINGS "${_crease_box2d_lists}" _crease_box2d_project REGEX "^project\\(box2d VERSION")
    if(_crease_box2d_project MATCHES "VERSION 2\\.4\\.1\\)")
        set(_crease_box2d_found TRUE)
    endif()
endif()
if(NOT _crease_box2d_found)
    # Indented, so that CMake prints it as one line.
    message(FATAL_ERROR "  No Box2D 2.4.1 source in ${CREASE_BOX2D_SOURCE_DIR}: run "
        "./scripts/deps.sh, which unpacks Debian's source package (apt-get source box2d) into "
        "build/_deps/box2d-2.4.1")
endif()

# Only the library: no tests, testbed or documentation of its own.
set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
set(BOX2D_BUILD_UNIT_TESTS OFF)
set(BOX2D_BUILD_TESTBED OFF)
set(BOX2D_BUILD_DOCS OFF)
set(BUILD_SHARED_LIBS OFF)
add_subdirectory("${CREASE_BOX2D_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/_deps/box2d" EXCLUDE_FROM_ALL)
unset(BUILD_SHARED_LIBS)
add_library(box2d::box2d ALIAS box2d)
set_target_properties(box2d PROPERTIES SYSTEM TRUE)
# Its warnings are upstream's to mend: its source stays as Debian ships it. So is one fault the
# sanitized builds would stop at: b2Joint::Destroy reads the joint's type after running its
# destructor, which the vptr check of UndefinedBehaviorSanitizer reports at every joint
# destroyed. Everything else of the sanitizers stays on for Box2D.
target_compile_options(box2d PRIVATE -w)
if(CREASE_SANITIZE)
    target_compile_options(box2d PRIVATE -fno-sanitize=vptr)
endif()

# What the game links: the Box2D built here. Only an executable whose property
# CREASE_PREBUILT_BOX2D names another library (bench/game's measure of what exact rounding
# costs, with Debian's prebuilt shared library) gets that one instead, through the same headers.
add_library(crease_box2d INTERFACE)
target_include_directories(crease_box2d SYSTEM INTERFACE "${CREASE_BOX2D_SOURCE_DIR}/include")
target_link_libraries(crease_box2d INTERFACE
    "$<IF:$<BOOL:$<TARGET_PROPERTY:CREASE_PREBUILT_BOX2D>>,$<TARGET_PROPERTY:CREASE_PREBUILT_BOX2D>,box2d>")
