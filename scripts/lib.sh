# Shared by scripts/run and scripts/test: install what is missing, then build into build/.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"

# Debian 12 packages the program needs to build and run.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev qt6-speech-dev
    qt6-declarative-dev qt6-pdf-dev libxkbcommon-dev qt6-qpa-plugins
    libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev libxlsxwriter-dev libsodium-dev
    qt6-speech-flite-plugin
    libzint-dev)
# and what the tests need besides: a PostgreSQL server to start and stop, unzip and
# pdftotext to look inside exported spreadsheets and PDF reports, clang-format for the
# formatting check.
TEST_PACKAGES=(postgresql unzip poppler-utils clang-format zbar-tools)

missing_packages() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' \
            || printf '%s\n' "$p"
    done
}

ensure_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "These Debian packages are missing. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

build_all() {
    # the supported compiler builds without a warning; a new one is an error
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCHOOL_WERROR=ON \
        >/dev/null
    cmake --build "$BUILD" -j "$(nproc)"
}
