#!/usr/bin/env bash
# Builds quorel-shots and retakes the guides' pictures into docs/images on the offscreen platform
# (no display needed). BUILD_DIR names the build folder to use (default: build).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build" --target quorel-shots
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bin/quorel-shots" "$out"
# Only a complete set replaces the pictures, so none goes stale beside the others.
mkdir -p "$root/docs/images"
rm -f "$root/docs/images/"*.png
cp "$out/"*.png "$root/docs/images/"
echo "$(ls "$out" | wc -l) pictures in docs/images"
