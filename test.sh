#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: the normal build (warnings are
# errors), the AddressSanitizer + UndefinedBehaviorSanitizer build, and a short fuzz run
# of every parser (20 s per target; scripts/fuzz.sh runs them for longer).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

jobs=$(nproc)
# No sound device and no display are needed: SDL gets its dummy and offscreen drivers.
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFP_WERROR=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 600

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFP_WERROR=ON -DFP_SANITIZE=ON -DFP_BENCH=OFF
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 1200

./scripts/fuzz.sh --ci --seconds 20 --jobs "$jobs"
