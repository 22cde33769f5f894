#!/bin/sh
# Takes the lexicon's pictures (content/bilder/*.png) from the small scenes
# content/scenes/lexicon_*.scene.json with the program itself, headless. Run it again
# when one of those scenes changes, and check the pictures in.
#   scripts/make_lexicon_pictures.sh [path/to/fluchtpunkt]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-"$root/build/release/app/fluchtpunkt"}
out="$root/content/bilder"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
for scene in "$root"/content/scenes/lexicon_*.scene.json; do
  name=$(basename "$scene" .scene.json)
  name=${name#lexicon_}
  size=480x320
  [ "$name" = kein_bild ] && size=96x64
  "$program" --headless --device desktop --scene "lexicon_$name" --size "$size" --fixed-dt 0.02 --frames 10 \
    --data-dir "$data" --screenshot "$out/$name.png"
  echo "content/bilder/$name.png"
done
