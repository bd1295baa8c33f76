#!/usr/bin/env bash
# Installs the Debian 12 packages the client, its tests and its tools need.
# Does nothing (and needs no network) when they are all present.
set -euo pipefail

packages=(
  cmake ninja-build ccache pkg-config g++ clang libclang-rt-14-dev
  libcurl4-openssl-dev libwebsockets-dev libssl-dev zlib1g-dev libminizip-dev
  libpng-dev libjpeg-dev libtiff-dev libwebp-dev libfreetype-dev
  libglfw3-dev libglew-dev libgl1-mesa-dev libgl1-mesa-dri xvfb xauth
  libopenal-dev libvorbis-dev libmpg123-dev
  rapidjson-dev libtinyxml2-dev librapidxml-dev libfmt-dev libxxhash-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core libfontconfig-dev
  openssl python3 libcpp-httplib-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  xdotool
  sox vorbis-tools lame
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
