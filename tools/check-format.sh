#!/bin/sh
# Fails when a C++ source of the repository differs from what the root .clang-format gives.
set -eu
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
