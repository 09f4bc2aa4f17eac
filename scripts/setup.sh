#!/usr/bin/env bash
# Installs the Debian packages that the builds and tests need. Quick when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libcli11-dev nlohmann-json3-dev libxxhash-dev libfmt-dev
  libsystemd-dev liburing-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libexif-dev libglib2.0-dev
  dbus dbus-bin at-spi2-core libatspi2.0-dev shared-mime-info
  mingw-w64 g++-mingw-w64-x86-64-posix
  wine wine64
  xvfb xauth xdotool imagemagick
  ffmpeg libavcodec-dev libavutil-dev libswscale-dev time bsdutils
  lintian desktop-file-utils appstream man-db dpkg-dev file zip unzip
  librsvg2-bin bash-completion libimage-exiftool-perl
  util-linux mount udisks2
  e2fsprogs exfatprogs exfat-fuse dosfstools fusefat ntfs-3g
  clang libclang-rt-14-dev clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
