#!/usr/bin/env bash
# The long kill loop: the slot-and-preference writer killed with SIGKILL at random moments,
# 1,000 times by default (./test.sh runs 50). Prints the figures: trials killed at work,
# how many of those kills landed inside a write, and saves lost (must be 0).
#   scripts/killloop.sh [TRIALS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
trials=${1:-1000}
build=${2:-build/release}
if [ ! -x "$build/tests/objects/objects_tests" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target objects_tests
fi
FP_KILL_TRIALS=$trials "$build/tests/objects/objects_tests" --gtest_filter='KillLoop.*' --gtest_brief=1
