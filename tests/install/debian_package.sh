#!/usr/bin/env bash
# Builds the Debian package as a user would (the linux-release preset and CPack), checks it
# with lintian and dpkg-deb, installs it into this machine's own root with apt-get, runs
# the installed program, and removes the package again.
# Usage: debian_package.sh SOURCE_DIR WORK_FOLDER [WERROR]
# Exits 77 (skipped) where it may not install packages: neither root nor passwordless sudo,
# or a camdrop package installed already, which it leaves alone.
set -euo pipefail

source_dir=$(realpath "$1")
work=$2
werror=${3:-OFF}
mkdir -p "$work"
work=$(realpath "$work")
build=$work/release
deb=$build/camdrop_1.5.0_amd64.deb

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cd "$source_dir"
rm -f "$deb"
cmake --preset linux-release -B "$build" -DCAMDROP_WERROR="$werror" >"$work/configure.log"
cmake --build "$build" -j 8 >"$work/build.log" || { cat "$work/build.log" >&2; exit 1; }
cpack --config "$build/CPackConfig.cmake" -B "$build" >"$work/cpack.log" ||
  { cat "$work/cpack.log" >&2; exit 1; }
[ -f "$deb" ] || { echo "FAIL: no $deb" >&2; exit 1; }

# lintian: no error; its warnings and notes are shown.
lintian --fail-on error --info "$deb" 2>&1 | grep -v '^running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports an error"

# The control fields, the libraries dpkg-shlibdeps found, stripped programs.
[ "$(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ')" = \
  "Package: camdrop Version: 1.5.0 Architecture: amd64 " ] || fail "control fields"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6 libglib2.0-0; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
rm -rf "$work/contents"
dpkg-deb -x "$deb" "$work/contents"
for program in camdrop camdrop-cli; do
  file "$work/contents/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done

# Install, run, remove.
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! sudo -n true 2>/dev/null; then
    echo "SKIP: installing the package needs root or passwordless sudo"
    exit 77
  fi
  sudo="sudo -n"
fi
if dpkg-query -W -f='${Status}' camdrop 2>/dev/null | grep -q 'ok installed'; then
  echo "SKIP: a camdrop package is installed already; this test leaves it alone"
  exit 77
fi
remove() { DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq camdrop >/dev/null 2>&1 || true; }
trap remove EXIT

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
[ "$(/usr/bin/camdrop-cli --version)" = "Camdrop 1.5" ] || fail "/usr/bin/camdrop-cli --version"
[ "$(man -w camdrop-cli 2>/dev/null)" = /usr/share/man/man1/camdrop-cli.1.gz ] ||
  fail "man does not find camdrop-cli(1)"
[ -f /usr/share/applications/camdrop.desktop ] || fail "no installed desktop entry"
[ -f /usr/share/icons/hicolor/48x48/apps/camdrop.png ] || fail "no installed icon"

DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq camdrop >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get purge camdrop"; }
trap - EXIT
[ -e /usr/bin/camdrop-cli ] && fail "/usr/bin/camdrop-cli is still there after the purge"
dpkg-query -W camdrop >/dev/null 2>&1 && fail "the package is still known to dpkg after the purge"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "debian package: all checks passed ($deb)"
