#!/usr/bin/env bash
# Renders erudan.svg into the PNG sizes of the hicolor theme (hicolor/NxN/apps/erudan.png).
# Run it after changing the SVG and commit the PNGs with it; the build only copies them.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"

command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }

for size in 16 22 24 32 48 64 128 256; do
    dir="hicolor/${size}x${size}/apps"
    mkdir -p "$dir"
    rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio erudan.svg -o "$dir/erudan.png"
done

# The Windows icon (Explorer, shortcuts, the taskbar, the installer) from the same PNGs; needs
# ImageMagick's convert.
if command -v convert >/dev/null; then
    convert hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/erudan.png erudan.ico
else
    echo "convert is missing (apt-get install imagemagick): erudan.ico not written" >&2
fi
