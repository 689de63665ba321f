#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
set -euo pipefail
pkgs=(g++ cmake ninja-build ccache pkg-config
      qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-odbc
      qt6-charts-dev libqt6charts6 libqt6opengl6-dev libsqlite3-dev
      tdsodbc unixodbc libxlsxwriter-dev fonts-wqy-microhei qt6-translations-l10n clang-format-14 unzip
      dpkg-dev file desktop-file-utils appstream lintian)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
