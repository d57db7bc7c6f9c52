#!/usr/bin/env bash
# Installs what the machine lacks of the Debian packages needed to build and
# run the program (`install-deps.sh run`) or, by default, to build and run
# every test as well. Debian 12, run as root (or with sudo available).
# Packages already present are left alone, so a second run costs a few dpkg
# look-ups and no download.
set -euo pipefail

# Building and running the program: the compiler and build tools, Qt 6 and
# its platform plugins, and the Japanese font of the window.
packages=(
    build-essential cmake ninja-build pkgconf
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    fonts-ipafont-gothic qt6-translations-l10n
    # JPEG decoded row by row through the library Qt's decoder also uses
    libjpeg62-turbo-dev
)
# PNG decoded row by row through its library (the one Qt's decoder uses).
packages+=(libpng-dev)
# Another program's clipboard asked for on a connection of our own, through
# the X library Qt's own X support runs on.
packages+=(libxcb1-dev)
# The tests and the benchmarks: the test libraries, a private X display with
# real input for the end-to-end tests, another program's clipboard (xclip),
# pictures made and compared with ImageMagick, the installation checks,
# clang for the fuzz target, and clang-format for the format check (the
# test command fails on a file that differs from .clang-format).
if [ "${1:-test}" != run ]; then
    packages+=(
        git libgtest-dev libgmock-dev libbenchmark-dev
        libx11-dev libxtst-dev
        xvfb xauth xdotool x11-utils imagemagick xclip
        appstream desktop-file-utils dpkg-dev file
        clang-14 libclang-rt-14-dev clang-format
    )
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
