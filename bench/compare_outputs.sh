#!/usr/bin/env bash
# Compares two folders of result files by name: CSV files byte for byte, PNG files
# pixel for pixel (their bytes may differ with the encoder's settings). Prints a line
# per file and exits 1 when any differs or is missing on one side.
#
#   bench/compare_outputs.sh FOLDER_A FOLDER_B [BUILD_DIR]   (default: build; needs
#   its bench/same_pixels: cmake --build BUILD_DIR --target same_pixels)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
a=$1
b=$2
same_pixels=${3:-$root/build}/bench/same_pixels
if [ ! -x "$same_pixels" ]; then
  echo "no $same_pixels: build the same_pixels target first" >&2; exit 2
fi
status=0
for file in "$a"/*.csv "$a"/*.png; do
  [ -e "$file" ] || continue
  name=$(basename "$file")
  if [ ! -e "$b/$name" ]; then
    echo "missing in $b: $name"; status=1; continue
  fi
  case "$name" in
    *.csv) cmp -s "$file" "$b/$name" && echo "same bytes:  $name" || { echo "bytes differ: $name"; status=1; } ;;
    *.png) QT_QPA_PLATFORM=offscreen "$same_pixels" "$file" "$b/$name" >/dev/null 2>&1 \
             && echo "same pixels: $name" || { echo "pixels differ: $name"; status=1; } ;;
  esac
done
if [ "$(ls "$a" | grep -cE '\.(csv|png)$')" != "$(ls "$b" | grep -cE '\.(csv|png)$')" ]; then
  echo "the folders hold different numbers of CSV and PNG files"; status=1
fi
exit $status
