# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail

CORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

CORVANE_PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source libjack-jackd2-dev jackd2
    libflac-dev libvorbis-dev libogg-dev zlib1g-dev libpng-dev libjpeg-dev
    libx11-dev libxext-dev libfreetype-dev libfontconfig1-dev libasound2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth imagemagick fonts-dejavu-core
)

corvane_install_missing() {
    local missing=()
    for p in "${CORVANE_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq < /dev/null
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" < /dev/null
}

corvane_ccache_env() {
    export CCACHE_BASEDIR="$CORVANE_ROOT"
    export CCACHE_NOHASHDIR=1
    export CCACHE_SLOPPINESS=time_macros,pch_defines
    export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
}

# corvane_cache_has <build dir> [cmake options...]: true when the folder is configured and its
# cache already holds every -DNAME=VALUE given, so the commands can share a folder in any order.
corvane_cache_has() {
    local cache="$1/CMakeCache.txt" opt name
    shift
    [ -f "$cache" ] || return 1
    for opt in "$@"; do
        case "$opt" in
            -D*=*)
                name="${opt#-D}"
                name="${name%%=*}"
                [ "$(sed -n "s/^${name%%:*}:[A-Za-z]*=//p" "$cache")" = "${opt#*=}" ] || return 1
                ;;
        esac
    done
}

# corvane_build <build dir> <target> [cmake options...]
# Configures first when the folder is new or its cache lacks one of the options.
corvane_build() {
    local dir="$1" target="$2"
    shift 2
    corvane_ccache_env
    if [ ! -f "$dir/build.ninja" ] || ! corvane_cache_has "$dir" "$@"; then
        cmake -S "$CORVANE_ROOT" -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 \
            || { cat "$dir.configure.log"; return 1; }
    fi
    cmake --build "$dir" --target "$target" -- -j"${CORVANE_JOBS:-$(nproc)}"
}
