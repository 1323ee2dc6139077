#!/usr/bin/env bash
# Draws the program's own images with ImageMagick and the DejaVu fonts:
# data/images/splash.png (start-up gauge) and splash2.png (feedback dialog).
# The icons are not drawn: the build copies them from an icon theme
# (data/icons/icon-map.txt); data/icons/tvo.ico, the program logo, is left alone.
# Usage: scripts/make-images.sh   (run from anywhere; rewrites the files)
set -euo pipefail
cd "$(dirname "$0")/.."

IMAGES=data/images
BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
mkdir -p "$IMAGES"

# Start-up gauge: the application's name on a calm gradient (400 by 180).
convert -size 400x180 gradient:'#1f4e8c'-'#6fa0dc' \
  -font "$BOLD" -pointsize 54 -fill white -gravity center -annotate +0-14 'Tessivo' \
  -font "$SANS" -pointsize 16 -fill '#e3f2fd' -annotate +0+44 'relations, correspondence, projects' \
  "$IMAGES/splash.png"

# Feedback dialog: a speech balloon (128 by 128).
convert -size 128x128 xc:none -fill '#1e6fd0' -stroke '#0d3c7a' -strokewidth 4 \
  -draw "roundrectangle 8,12 120,88 18,18" -draw "polygon 34,86 62,86 28,118" \
  -stroke none -draw "rectangle 36,82 60,90" \
  -fill white -draw "circle 40,50 40,41" -draw "circle 64,50 64,41" -draw "circle 88,50 88,41" \
  "$IMAGES/splash2.png"

echo "Images written to $IMAGES"
