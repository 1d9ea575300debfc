#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing, and fetches the source of
# Box2D that the build compiles (Debian's source package, its patches applied) into
# build/_deps/, where CMake looks for it.
# As root it runs apt-get; otherwise it prints the exact command and stops.
#
#   ./scripts/deps.sh          the packages of the native build, and the Box2D source
#   ./scripts/deps.sh arm64    also the cross toolchain for aarch64, qemu-user and the arm64
#                              packages of every library (this upgrades a few amd64 libraries
#                              in lock-step with their arm64 twins, so it runs only when asked)
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
    build-essential dpkg-dev cmake pkg-config ninja-build
    clang libclang-rt-14-dev
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libfreetype-dev libharfbuzz-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    librsvg2-dev libcairo2-dev libsndfile1-dev libvorbis-dev
    nlohmann-json3-dev libjpeg-dev zlib1g-dev
    libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
    fonts-dejavu-core fonts-droid-fallback
    openjdk-17-jdk-headless
    # A virtual X display, for bench_first_frame's window case on a machine without one.
    xvfb xauth
    # The Debian package's checks.
    lintian desktop-file-utils appstream
    # Only bench/game links it: Debian's prebuilt Box2D, measured beside the one we build.
    libbox2d-dev
    # Android's own jni.h and <android/log.h>, which the phone's sources are checked against.
    android-libnativehelper-dev android-liblog-dev
)
# The libraries the game, its tools and its tests link, for the phone's processor. SDL_mixer's
# arm64 package needs JACK's named too, or apt cannot solve the multiarch set.
ARM64_LIBRARIES=(
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libjack-dev
    libfreetype-dev libharfbuzz-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    librsvg2-dev libcairo2-dev libsndfile1-dev libvorbis-dev libjpeg-dev zlib1g-dev
    libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
)
# The bridge tests start the target's own VM.
ARM64_PACKAGES=(crossbuild-essential-arm64 qemu-user "${ARM64_LIBRARIES[@]/%/:arm64}"
    openjdk-17-jre-headless:arm64)

BOX2D_CACHE=build/_deps
BOX2D_DIR=$BOX2D_CACHE/box2d-2.4.1

want=("${PACKAGES[@]}")
arm64=false
for arg in "$@"; do
    case $arg in
    arm64) arm64=true; want+=("${ARM64_PACKAGES[@]}") ;;
    *) echo "deps.sh: unknown argument '$arg' (known: arm64)" >&2; exit 2 ;;
    esac
done

root=false
[ "$(id -u)" -eq 0 ] && root=true
export DEBIAN_FRONTEND=noninteractive
updated=false
update() {
    if ! $updated; then
        apt-get update -qq
        updated=true
    fi
}

if $arm64 && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    if ! $root; then
        echo "The arm64 architecture is not enabled. Enable it with:"
        echo "  sudo dpkg --add-architecture arm64 && sudo apt-get update"
        exit 1
    fi
    dpkg --add-architecture arm64
    updated=false
fi

missing=()
for p in "${want[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    if ! $root; then
        echo "These packages are missing. Install them with:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    update
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Box2D source. apt needs a deb-src line for the suite this machine runs; when none is
# there, one is added beside the existing sources, with the same address and key.
[ -f "$BOX2D_DIR/CMakeLists.txt" ] && exit 0

suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
has_deb_src() {
    grep -hqsE "^[[:space:]]*deb-src[[:space:]].*[[:space:]]$suite[[:space:]]" \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
        awk -v suite="$suite" '
            FNR == 1 { if (src && hit) found = 1; src = 0; hit = 0 }
            /^[[:space:]]*#/ { next }
            /^[[:space:]]*$/ { if (src && hit) found = 1; src = 0; hit = 0; next }
            /^Types:/ { src = ($0 ~ /deb-src/) }
            /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) hit = 1 }
            END { if (src && hit) found = 1; exit !found }' \
            /etc/apt/sources.list.d/*.sources 2>/dev/null
}
# The deb entry of the suite, as one deb822 stanza with Types: deb-src.
source_entry() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk -v suite="$suite" '
            /^[[:space:]]*#/ { next }
            /^[[:space:]]*$/ { if (deb && hit && uris) { done = 1; exit } deb = 0; hit = 0; uris = ""; key = ""; next }
            /^Types:/ { deb = ($0 ~ /(^|[[:space:]])deb([[:space:]]|$)/) }
            /^URIs:/ { uris = substr($0, 7) }
            /^Signed-By:/ { key = substr($0, 12) }
            /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) hit = 1 }
            END {
                if (done || (deb && hit && uris)) {
                    print "Types: deb-src"; print "URIs: " uris; print "Suites: " suite
                    print "Components: main"; if (key != "") print "Signed-By: " key
                    found = 1
                }
                exit !found
            }' "$file" && return 0
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk -v suite="$suite" '
            $1 == "deb" {
                i = 2; opts = ""
                if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts $i " "; i++ } opts = opts $i " "; i++ }
                if ($(i + 1) == suite) {
                    print "Types: deb-src"; print "URIs: " $i; print "Suites: " suite
                    print "Components: main"
                    if (match(opts, /signed-by=[^] ]*/)) print "Signed-By: " substr(opts, RSTART + 10, RLENGTH - 10)
                    exit 0
                }
            }
            END { exit 1 }' "$file" && return 0
    done
    return 1
}

if ! has_deb_src; then
    if [ -z "$suite" ] || ! entry=$(source_entry); then
        echo "deps.sh: no apt source for the suite '$suite' to take a deb-src line from;" \
            "add one for Box2D's source package" >&2
        exit 1
    fi
    if ! $root; then
        echo "apt has no deb-src entry for '$suite'. Add one with:"
        printf '  printf %q | sudo tee /etc/apt/sources.list.d/crease-src.sources\n' "$entry"$'\n'
        echo "then run: sudo apt-get update && ./scripts/deps.sh"
        exit 1
    fi
    echo "Adding a deb-src entry for $suite (for Box2D's source package)"
    printf '%s\n' "$entry" >/etc/apt/sources.list.d/crease-src.sources
    updated=false
fi
if ! apt-cache showsrc box2d 2>/dev/null | grep -q '^Package: box2d'; then
    if $root; then
        update
    else
        echo "apt knows no source of box2d yet. Run: sudo apt-get update && ./scripts/deps.sh"
        exit 1
    fi
fi

# Unpacked in a folder of its own, then moved into place whole, so that an interrupted fetch
# never leaves a half source where the build looks.
mkdir -p "$BOX2D_CACHE"
work=$(mktemp -d "$BOX2D_CACHE/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "Fetching Debian's source of Box2D into $BOX2D_CACHE"
(cd "$work" && apt-get source -qq box2d >/dev/null 2>fetch.log) || {
    cat "$work/fetch.log" >&2
    exit 1
}
unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'box2d-*' | head -n 1)
if [ ! -f "$unpacked/CMakeLists.txt" ] ||
    ! grep -q 'project(box2d VERSION 2\.4\.1' "$unpacked/CMakeLists.txt"; then
    echo "deps.sh: the box2d source apt gave ($(basename "${unpacked:-none}")) is not Box2D 2.4.1" >&2
    exit 1
fi
rm -rf "$BOX2D_DIR"
mv "$unpacked" "$BOX2D_DIR"
