# Sourced by hulvane.sh and test.sh: installs the Debian packages the build needs, when missing.
HULVANE_PACKAGES="cmake g++ make openbox x11-utils libgtest-dev qt6-base-dev libgl-dev libglu1-mesa-dev zlib1g-dev
  libjpeg62-turbo-dev libpng-dev libgif-dev xvfb xauth ccache locales lld
  qt6-svg-dev qt6-image-formats-plugins pngcheck libjpeg-turbo-progs imagemagick-6.q16 python3-ezdxf admesh poppler-utils"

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

# HULVANE_JOBS overrides the number of parallel build jobs (default: the machine's cores).
hulvane_jobs() { echo "${HULVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# Number output must not follow the locale; the tests prove it under a comma locale when one exists.
hulvane_comma_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  command -v localedef >/dev/null && localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || true
}

# Configures the Release build users run, in <root>/build/release: ./hulvane.sh builds the
# program there and ./test.sh its tests, with the same flags. The window and rendering tests run
# in the sanitizer build only: building and running them twice would take a cold two-core test
# run past its time as the program grows.
hulvane_configure_release() {
  cmake -S "$1" -B "$1/build/release" -DCMAKE_BUILD_TYPE=Release -DHULVANE_TESTS=ON -DHULVANE_WINDOW_TESTS=OFF
}
