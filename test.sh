#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks included) and runs
# the whole test suite, real servers included. Extra arguments go to ctest, e.g.
#   ./test.sh -L fast        only the tests that need no server
#   ./test.sh -R orders      only tests whose name matches
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$ROOT/scripts/packages.sh"

ensure_packages
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFK_BUILD_TESTS=ON -DFK_BUILD_BENCH=ON
cmake --build "$ROOT/build"
exec ctest --test-dir "$ROOT/build" --output-on-failure -j2 "$@"
