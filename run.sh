#!/usr/bin/env bash
# Sets up what is missing, builds (Release) and starts the course. Extra arguments go to
# the program (see ./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFP_WERROR=ON >/dev/null
cmake --build build/release -j "$(nproc)" --target fluchtpunkt $( [ -f server/main.cpp ] && echo fluchtpunkt-store )

store_pid=""
if [ -x build/release/server/fluchtpunkt-store ]; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}/fluchtpunkt"
  mkdir -p "$data"
  build/release/server/fluchtpunkt-store --port 8787 --bind 127.0.0.1 --db "$data/store.sqlite" \
    >>"$data/store.log" 2>&1 &
  store_pid=$!
  trap 'kill "$store_pid" 2>/dev/null || true' EXIT
fi

build/release/app/fluchtpunkt "$@"
