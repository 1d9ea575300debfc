#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# As root it runs apt-get; otherwise it prints the exact command and stops.
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config ninja-build
    clang libclang-rt-14-dev
    libbox2d-dev
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    librsvg2-dev libcairo2-dev libsndfile1-dev libvorbis-dev
    nlohmann-json3-dev libjpeg-dev zlib1g-dev
    libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
    fonts-dejavu-core fonts-droid-fallback
    openjdk-17-jdk-headless
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    echo "These packages are missing. Install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
fi
