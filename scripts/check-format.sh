#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format 14 makes of it (the version the files are
# formatted with; the install script installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=$(command -v clang-format-14 || command -v clang-format)
"$fmt" --version | grep -q 'version 14\.' || { echo "clang-format 14 is needed, found: $("$fmt" --version)"; exit 1; }
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
"$fmt" --dry-run --Werror "${files[@]}"
echo "clang-format: ${#files[@]} files formatted"
