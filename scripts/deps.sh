# Sourced by hulvane.sh and test.sh: installs the Debian packages the build needs, when missing.
HULVANE_PACKAGES="cmake g++ make openbox x11-utils libgtest-dev qt6-base-dev libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri zlib1g-dev
  libjpeg62-turbo-dev libpng-dev libgif-dev xvfb xauth ccache locales lld clang libclang-rt-dev
  qt6-svg-dev qt6-image-formats-plugins pngcheck libjpeg-turbo-progs imagemagick-6.q16 python3-ezdxf admesh poppler-utils
  libocct-data-exchange-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev"

hulvane_install_missing() {
  local missing=""
  for p in $HULVANE_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q $missing
}

# The node packages the peer checks read exported files with, pinned, installed into <folder>
# (./test.sh gives build/peers and hands it to the tests as HULVANE_PEERS). Node and npm come from
# Debian when the machine has none. Without them, or without the registry, the peer checks skip
# with a line that says why; under CI=true they fail instead.
HULVANE_NODE_PEERS="three@0.170.0 web-e57@1.2.0"
hulvane_install_peers() {
  local folder="$1" wanted="" package
  command -v node >/dev/null || HULVANE_PACKAGES="nodejs" hulvane_install_missing
  command -v npm >/dev/null || HULVANE_PACKAGES="npm" hulvane_install_missing
  if ! command -v npm >/dev/null; then
    echo "The node peers cannot be installed: npm is missing"
    [ "${CI:-}" = "true" ] && return 1
    return 0
  fi
  for package in $HULVANE_NODE_PEERS; do
    [ -f "$folder/node_modules/${package%@*}/package.json" ] &&
      grep -q "\"version\": *\"${package##*@}\"" "$folder/node_modules/${package%@*}/package.json" ||
      wanted="$wanted $package"
  done
  [ -z "$wanted" ] && return 0
  mkdir -p "$folder"
  echo "Installing node peers:$wanted"
  if ! npm install --no-audit --no-fund --no-save --fetch-retries=1 --fetch-timeout=60000 \
         --prefix "$folder" $wanted; then
    echo "The node peers could not be installed:$wanted"
    [ "${CI:-}" = "true" ] && return 1
  fi
  return 0
}

# HULVANE_JOBS overrides the number of parallel build jobs (default: the machine's cores).
hulvane_jobs() { echo "${HULVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# Number output must not follow the locale; the tests prove it under a comma locale when one exists.
hulvane_comma_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  command -v localedef >/dev/null && localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || true
}

# Configures <folder> with the C++ compiler <compiler> and the other arguments given. A folder
# configured before with another compiler starts afresh (CMake keeps the first compiler it found).
#   hulvane_configure <folder> <compiler> <cmake arguments...>
hulvane_configure() {
  local folder="$1" compiler="$2" cached
  shift 2
  cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$folder/CMakeCache.txt" 2>/dev/null)
  if [ -n "$cached" ] && [ "$(basename "$cached")" != "$compiler" ] &&
     [ "$(readlink -f "$cached")" != "$(readlink -f "$(command -v "$compiler")")" ]; then
    rm -rf "$folder/CMakeCache.txt" "$folder/CMakeFiles"
  fi
  cmake -B "$folder" -DCMAKE_CXX_COMPILER="$compiler" "$@"
}

# Configures the Release build users run, in <root>/build/release: ./hulvane.sh builds the
# program there, and ./test.sh builds the same program and runs the batch journeys against it,
# with the generator's tables (label "release"), the one set of unit tests it builds (the others
# are configured, not built: the sanitizer build compiles them once, with clang). The
# program is compiled by g++, so that every run builds the code with both compilers and the batch
# journeys show any difference between them (an argument order, say). -O2 rather than CMake's
# Release default, -O3, which costs more to compile.
hulvane_configure_release() {
  hulvane_configure "$1/build/release" g++ -S "$1" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DHULVANE_TESTS=ON -DHULVANE_WINDOW_TESTS=OFF
}
