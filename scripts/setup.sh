#!/usr/bin/env bash
# Installs what building Kavimor needs on Debian 12, only what is missing, and fetches the
# Vazirmatn font. `setup.sh --tests` also installs the Windows cross compiler used to check
# the Windows platform file, what the packaging tests use, and clang with libFuzzer for the fuzz
# targets; `setup.sh --package` what building the .deb needs. Safe to run again: it does nothing
# it need not.
set -euo pipefail
cd "$(dirname "$0")/.."

# The report's chart takes Qt Charts, whose CMake files also need Qt's OpenGL development files;
# its Excel export takes libxlsxwriter. Qt's own texts (a field's menu, the file dialogs) read
# Persian from qt6-translations-l10n. The desktop widget asks X11 whether a compositor runs
# through libxcb.
packages=(qt6-base-dev libqt6sql6-sqlite qt6-svg-dev libqt6svg6 qt6-charts-dev libqt6opengl6-dev
          libxlsxwriter-dev libicu-dev libsqlite3-dev cmake ninja-build g++ pkg-config fonts-noto-color-emoji
          qt6-translations-l10n libxcb1-dev)
if [ "${1:-}" = "--tests" ]; then
  packages+=(g++-mingw-w64-x86-64-posix)
  # The fuzz targets: clang with libFuzzer and its sanitizer runtimes.
  packages+=(clang-14 libclang-rt-14-dev)
  # The static checks on the changed files (scripts/tidy.sh) and the layout of changed lines.
  packages+=(clang-tidy clang-format)
  # The benchmark starts the program on a virtual display, as a user's has one.
  packages+=(xvfb)
fi
# Building the Debian package takes dpkg-shlibdeps; the packaging tests build one, and trace
# which files the installed program opens.
case "${1:-}" in
  --package) packages+=(dpkg-dev) ;;
  # The report tests read the written files back: the Excel sheets with unzip, the PDF's text
  # with pdftotext.
  # The reminder tests run a private session bus of their own (dbus-daemon) with a stand-in
  # notification service on it; the login entry is checked with desktop-file-validate.
  --tests) packages+=(dpkg-dev strace unzip poppler-utils dbus-daemon desktop-file-utils) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
font_dir=assets/fonts
need_font=0
[ -f "$font_dir/Vazirmatn-Regular.ttf" ] && [ -f "$font_dir/Vazirmatn-Bold.ttf" ] || need_font=1
if [ "$need_font" = 1 ] && ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

# Runs an apt-get command. While another program (an update service, another terminal) holds the
# package manager's lock, it waits, saying so, for up to ten minutes instead of failing at once.
apt_waiting() {
  local deadline=$((SECONDS + 600)) said=0 log
  log=$(mktemp)
  while :; do
    if "$@" 2>"$log"; then
      rm -f "$log"
      return 0
    fi
    if ! grep -qiE 'could not get lock|unable to acquire|is another process using it' "$log" \
       || [ "$SECONDS" -ge "$deadline" ]; then
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    if [ "$said" = 0 ]; then
      echo "setup: another program is using the package manager; waiting for it (up to ten minutes)"
      said=1
    fi
    sleep 5
  done
}

if [ "${#missing[@]}" -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup: installing ${missing[*]}"
  apt_waiting $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt_waiting $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "$need_font" = 1 ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  if (cd "$tmp" && npm pack --silent vazirmatn@33.0.3 >/dev/null 2>&1) \
     && tar -xzf "$tmp"/vazirmatn-33.0.3.tgz -C "$tmp" package/fonts/ttf/Vazirmatn-Regular.ttf \
          package/fonts/ttf/Vazirmatn-Bold.ttf package/OFL.txt; then
    mkdir -p "$font_dir"
    cp "$tmp"/package/fonts/ttf/Vazirmatn-Regular.ttf "$tmp"/package/fonts/ttf/Vazirmatn-Bold.ttf "$font_dir"/
    cp "$tmp"/package/OFL.txt "$font_dir"/OFL.txt
    echo "setup: fetched the Vazirmatn font"
  else
    # The program runs without it, in the platform's nearest face.
    echo "setup: could not fetch the Vazirmatn font; going on without it" >&2
  fi
fi
