#!/usr/bin/env bash
# Draws the program's icons and splash images with ImageMagick and the DejaVu
# fonts: data/icons/<name>.ico (32, 16 and 48 pixels, the 32-pixel image
# first because it is the natural size) and data/images/splash.png and
# splash2.png. Every icon is drawn once on a 256-pixel canvas and scaled
# down, so the shapes are kept bold enough to read at 16 pixels.
# data/icons/tvo.ico, the program logo, is not drawn here and is left alone.
# Usage: scripts/make-icons.sh   (run from anywhere; rewrites the files)
set -euo pipefail
cd "$(dirname "$0")/.."

ICONS=data/icons
IMAGES=data/images
BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
mkdir -p "$ICONS" "$IMAGES"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- building blocks: each writes a 256-pixel master PNG ---------------------

canvas() { convert -size 256x256 xc:none "$@"; }

# A rounded tile: tile OUT FILL BORDER
tile() { canvas -fill "$2" -stroke "$3" -strokewidth 10 -draw "roundrectangle 14,14 242,242 44,44" "$1"; }
# A disc: disc OUT FILL BORDER
disc() { canvas -fill "$2" -stroke "$3" -strokewidth 10 -draw "circle 128,128 128,14" "$1"; }
# Text centred on an existing master: glyph FILE FONT SIZE COLOUR TEXT [YOFFSET]
glyph() {
  local off=${6:-+0}
  convert "$1" -font "$2" -pointsize "$3" -fill "$4" -stroke none -gravity center \
    -annotate "+0${off}" "$5" "$1"
}
# A symbol on a tile or disc: sym OUT tile|disc FILL BORDER TEXTCOLOUR TEXT SIZE [FONT] [YOFFSET]
sym() {
  "$2" "$1" "$3" "$4"
  glyph "$1" "${8:-$SANS}" "$7" "$5" "$6" "${9:-+0}"
}
# Lays OVER (a master) on top of BASE into OUT.
overlay() { convert "$2" "$3" -composite "$1"; }
# A small badge disc with a sign at the lower right: badge OUT FILL TEXT
badge() {
  canvas -fill "$2" -stroke white -strokewidth 10 -draw "circle 186,186 186,124" \
    -font "$BOLD" -pointsize 110 -fill white -stroke none -gravity center -annotate +58+52 "$3" "$1"
}
# A right-pointing arrow, turned by DEGREES: arrow OUT FILL BORDER DEGREES
arrow() {
  canvas -fill "$2" -stroke "$3" -strokewidth 10 \
    -draw "polygon 28,100 132,100 132,40 232,128 132,216 132,156 28,156" -rotate "$4" \
    -gravity center -background none -extent 256x256 "$1"
}
# A folder: folder OUT FILL BORDER
folder() {
  canvas -fill "$2" -stroke "$3" -strokewidth 10 \
    -draw "polygon 20,60 100,60 124,84 236,84 236,216 20,216" \
    -draw "line 20,108 236,108" "$1"
}
# A calendar page: calendar OUT HEADERCOLOUR TEXT
calendar() {
  canvas -fill white -stroke '#444444' -strokewidth 10 -draw "roundrectangle 24,36 232,232 20,20" \
    -fill "$2" -stroke '#444444' -draw "roundrectangle 24,36 232,96 20,20" \
    -fill '#444444' -stroke none -draw "roundrectangle 68,16 88,64 8,8" -draw "roundrectangle 168,16 188,64 8,8" \
    -font "$BOLD" -pointsize 120 -fill '#333333' -gravity center -annotate +0+36 "$3" "$1"
}
# A person's bust: person OUT FILL BORDER
person() {
  canvas -fill "$2" -stroke "$3" -strokewidth 10 \
    -draw "circle 128,78 128,26" -draw "ellipse 128,236 96,108 180,360" "$1"
}
# A stack of three cards: cards OUT FILL BORDER
cards() {
  canvas -fill "$2" -stroke "$3" -strokewidth 10 \
    -draw "roundrectangle 92,20 240,150 14,14" -draw "roundrectangle 56,58 204,188 14,14" \
    -draw "roundrectangle 20,96 168,226 14,14" \
    -stroke "$3" -strokewidth 8 -draw "line 42,136 146,136" -draw "line 42,166 146,166" -draw "line 42,196 120,196" "$1"
}
# A clipboard: clipboard OUT
clipboard() {
  canvas -fill '#a1887f' -stroke '#5d4037' -strokewidth 10 -draw "roundrectangle 36,30 220,244 18,18" \
    -fill white -stroke '#5d4037' -strokewidth 6 -draw "rectangle 58,64 198,222" \
    -fill '#9e9e9e' -stroke '#424242' -strokewidth 8 -draw "roundrectangle 88,14 168,56 10,10" "$1"
}
# A globe: globe OUT FILL BORDER
globe() {
  canvas -fill "$2" -stroke "$3" -strokewidth 10 -draw "circle 128,128 128,18" \
    -fill none -stroke white -strokewidth 9 -draw "ellipse 128,128 48,108 0,360" \
    -draw "line 128,20 128,236" -draw "line 20,128 236,128" \
    -draw "line 40,76 216,76" -draw "line 40,180 216,180" "$1"
}

# Writes <name>.ico from a master PNG.
ico() {
  local name=$1 master=$2
  for s in 32 16 48; do
    convert "$master" -filter Lanczos -resize "${s}x${s}" -unsharp 0x0.6 "$work/$name-$s.png"
  done
  convert "$work/$name-32.png" "$work/$name-16.png" "$work/$name-48.png" "$ICONS/$name.ico"
}

m() { echo "$work/$1.png"; }

# ---- the icons ------------------------------------------------------------------

# Framework marks.
sym "$(m vexa)" tile '#1f4e8c' '#12305a' white V 200 "$BOLD"; ico vexa "$(m vexa)"
sym "$(m vexa-light)" tile '#9cc3ee' '#4f7fb8' white V 200 "$BOLD"; ico vexa-light "$(m vexa-light)"

# Message box symbols.
sym "$(m error)" disc '#d32f2f' '#8e1b1b' white '✖' 200; ico error "$(m error)"
sym "$(m question)" disc '#1e6fd0' '#124a8c' white '?' 190 "$BOLD"; ico question "$(m question)"
canvas -fill '#f4c20d' -stroke '#8a6d00' -strokewidth 12 -draw "polygon 128,18 240,226 16,226" "$(m warning)"
glyph "$(m warning)" "$BOLD" 160 black '!' +28; ico warning "$(m warning)"
sym "$(m help)" disc '#2e8b57' '#1b5e3a' white '?' 190 "$BOLD"; ico help "$(m help)"

# Dates and times.
canvas -fill white -stroke '#37474f' -strokewidth 16 -draw "circle 128,128 128,18" \
  -stroke '#37474f' -strokewidth 18 -draw "line 128,128 128,56" -draw "line 128,128 184,156" \
  -fill '#37474f' -stroke none -draw "circle 128,128 128,114" \
  -draw "rectangle 122,30 134,48" -draw "rectangle 122,208 134,226" \
  -draw "rectangle 30,122 48,134" -draw "rectangle 208,122 226,134" "$(m timedate)"
ico timedate "$(m timedate)"
calendar "$(m date)" '#d32f2f' 31; ico date "$(m date)"
calendar "$(m today)" '#1e6fd0' 1; ico today "$(m today)"
calendar "$(m insert_date)" '#2e7d32' '+'; ico insert_date "$(m insert_date)"

# Record commands.
sym "$(m new)" tile '#2e7d32' '#1b5e20' white '✚' 170; ico new "$(m new)"
canvas -fill white -stroke '#37474f' -strokewidth 12 -draw "ellipse 128,128 112,68 0,360" \
  -fill '#1e6fd0' -stroke '#0d3c7a' -strokewidth 8 -draw "circle 128,128 128,84" \
  -fill '#102030' -stroke none -draw "circle 128,128 128,108" "$(m view)"
ico view "$(m view)"
sym "$(m edit)" tile '#f57c00' '#a84f00' white '✎' 170; ico edit "$(m edit)"
sym "$(m abort)" tile '#c62828' '#7f1616' white '↶' 180; ico abort "$(m abort)"
canvas -fill '#1565c0' -stroke '#0b3d7a' -strokewidth 10 -draw "polygon 24,24 204,24 232,52 232,232 24,232" \
  -fill '#cfd8dc' -stroke '#0b3d7a' -strokewidth 6 -draw "rectangle 70,24 186,92" \
  -fill '#1565c0' -stroke none -draw "rectangle 146,36 170,84" \
  -fill white -stroke '#0b3d7a' -strokewidth 6 -draw "rectangle 54,136 202,232" \
  -stroke '#90a4ae' -strokewidth 8 -draw "line 74,166 182,166" -draw "line 74,198 182,198" "$(m store)"
ico store "$(m store)"
canvas -fill '#9e9e9e' -stroke '#424242' -strokewidth 10 -draw "roundrectangle 30,44 226,76 8,8" \
  -draw "roundrectangle 96,18 160,46 8,8" -draw "polygon 50,76 206,76 190,240 66,240" \
  -stroke '#424242' -strokewidth 12 -draw "line 98,104 102,212" -draw "line 128,104 128,212" -draw "line 158,104 154,212" "$(m delete)"
ico delete "$(m delete)"
canvas -fill '#bbdefb' -stroke '#263238' -strokewidth 22 -draw "circle 104,104 104,30" \
  -stroke '#263238' -strokewidth 40 -draw "line 160,160 226,226" "$(m find)"
ico find "$(m find)"
sym "$(m finish)" tile '#455a64' '#263238' white '⚑' 180; ico finish "$(m finish)"
canvas -fill white -stroke '#37474f' -strokewidth 10 -draw "polygon 20,70 196,70 240,128 196,186 20,186" \
  -fill '#37474f' -stroke none -draw "circle 200,128 200,114" \
  -font "$BOLD" -pointsize 78 -fill '#1e6fd0' -gravity center -annotate -20+0 'ABC' "$(m dymo)"
ico dymo "$(m dymo)"
canvas -fill '#7b1fa2' -stroke '#4a0072' -strokewidth 10 -draw "polygon 20,28 236,28 152,128 152,222 104,196 104,128" "$(m filter)"
ico filter "$(m filter)"
canvas -fill '#fff176' -stroke '#9e8a00' -strokewidth 10 -draw "polygon 24,24 232,24 232,172 172,232 24,232" \
  -fill '#e6d04a' -draw "polygon 232,172 172,172 172,232" \
  -stroke '#8d7b00' -strokewidth 10 -draw "line 56,76 200,76" -draw "line 56,116 200,116" -draw "line 56,156 140,156" "$(m note)"
ico note "$(m note)"

# Collections and selections.
cards "$(m collection)" white '#1e6fd0'; ico collection "$(m collection)"
cards "$(m selection)" '#fff3e0' '#ef6c00'
glyph "$(m selection)" "$SANS" 130 '#2e7d32' '✔' +40; ico selection "$(m selection)"
badge "$(m plus)" '#2e7d32' '+'
overlay "$(m collection-new)" "$(m collection)" "$(m plus)"; ico collection-new "$(m collection-new)"
overlay "$(m selection-new)" "$(m selection)" "$(m plus)"; ico selection-new "$(m selection-new)"

# Folders.
folder "$(m map)" '#f6c343' '#a67c00'; ico map "$(m map)"
folder "$(m map-blauw)" '#4a90d9' '#1f5c99'; ico map-blauw "$(m map-blauw)"
folder "$(m map-rood)" '#e05a55' '#992622'; ico map-rood "$(m map-rood)"
folder "$(m map-groen)" '#5cb85c' '#2d7a2d'; ico map-groen "$(m map-groen)"
canvas -fill '#d9a520' -stroke '#a67c00' -strokewidth 10 -draw "polygon 20,52 96,52 120,76 216,76 216,216 20,216" \
  -fill '#f8d775' -draw "polygon 56,116 244,116 208,216 20,216" "$(m open)"
ico open "$(m open)"

# Relations.
person "$(m persoon)" '#1e6fd0' '#0d3c7a'; ico persoon "$(m persoon)"
person "$(m person)" '#00897b' '#004d40'; ico person "$(m person)"
person "$(m medewerker)" '#ef6c00' '#8f4100'
canvas -fill '#0d3c7a' -stroke none -draw "polygon 118,150 138,150 146,236 128,250 110,236" "$(m tie)"
overlay "$(m medewerker)" "$(m medewerker)" "$(m tie)"; ico medewerker "$(m medewerker)"
canvas -fill '#8d6e63' -stroke '#4e342e' -strokewidth 10 -draw "roundrectangle 20,76 236,226 20,20" \
  -fill none -strokewidth 14 -draw "roundrectangle 88,34 168,80 14,14" \
  -strokewidth 8 -draw "line 20,134 236,134" -fill '#ffca28' -stroke '#4e342e' -draw "rectangle 112,120 144,150" "$(m functie)"
ico functie "$(m functie)"
canvas -fill '#78909c' -stroke '#37474f' -strokewidth 10 -draw "rectangle 52,20 204,236" \
  -fill '#e3f2fd' -stroke none \
  -draw "rectangle 76,44 108,74" -draw "rectangle 148,44 180,74" \
  -draw "rectangle 76,96 108,126" -draw "rectangle 148,96 180,126" \
  -draw "rectangle 76,148 108,178" -draw "rectangle 148,148 180,178" \
  -fill '#37474f' -draw "rectangle 112,192 144,236" "$(m instantie)"
ico instantie "$(m instantie)"
canvas -fill white -stroke '#00695c' -strokewidth 10 -draw "roundrectangle 18,18 238,238 24,24" \
  -fill '#26a69a' -stroke none -draw "rectangle 44,52 150,84" -draw "rectangle 92,112 212,144" \
  -draw "rectangle 64,172 180,204" "$(m project)"
ico project "$(m project)"
sym "$(m order)" tile '#ef6c00' '#8f4100' white '€' 180 "$BOLD"; ico order "$(m order)"

# Internet and communication.
globe "$(m world)" '#43a047' '#1b5e20'; ico world "$(m world)"
globe "$(m internet)" '#1e88e5' '#0d47a1'; ico internet "$(m internet)"
tile "$(m www)" white '#1e88e5'; glyph "$(m www)" "$BOLD" 92 '#1e88e5' 'www'; ico www "$(m www)"
canvas -fill white -stroke '#455a64' -strokewidth 12 -draw "rectangle 18,56 238,204" \
  -fill none -draw "polyline 18,56 128,144 238,56" "$(m email)"
ico email "$(m email)"
sym "$(m skype)" disc '#00aff0' '#0077a8' white S 180 "$BOLD"; ico skype "$(m skype)"

# Navigation.
arrow "$(m right-blue)" '#1e6fd0' '#0d3c7a' 0; ico right-blue "$(m right-blue)"
arrow "$(m left-blue)" '#1e6fd0' '#0d3c7a' 180; ico left-blue "$(m left-blue)"
arrow "$(m up-blue)" '#1e6fd0' '#0d3c7a' 270; ico up-blue "$(m up-blue)"
arrow "$(m down-blue)" '#1e6fd0' '#0d3c7a' 90; ico down-blue "$(m down-blue)"
disc "$(m back)" '#43a047' '#1b5e20'
convert "$(m back)" \( -size 256x256 xc:none -fill white -stroke none \
  -draw "polygon 60,110 136,110 136,70 200,128 136,186 136,146 60,146" -flop \) -composite "$(m back)"
ico back "$(m back)"
disc "$(m forward)" '#43a047' '#1b5e20'
convert "$(m forward)" \( -size 256x256 xc:none -fill white -stroke none \
  -draw "polygon 60,110 136,110 136,70 200,128 136,186 136,146 60,146" \) -composite "$(m forward)"
ico forward "$(m forward)"

# Clipboard, documents, import.
clipboard "$(m clip)"
canvas -fill '#43a047' -stroke '#1b5e20' -strokewidth 8 -draw "polygon 112,150 176,150 176,120 236,176 176,232 176,202 112,202" "$(m out)"
overlay "$(m paste_from_clipboard)" "$(m clip)" "$(m out)"; ico paste_from_clipboard "$(m paste_from_clipboard)"
canvas -fill '#1e6fd0' -stroke '#0d3c7a' -strokewidth 8 -draw "polygon 236,150 172,150 172,120 112,176 172,232 172,202 236,202" "$(m in)"
overlay "$(m paste_to_clipboard)" "$(m clip)" "$(m in)"; ico paste_to_clipboard "$(m paste_to_clipboard)"
canvas -fill white -stroke '#455a64' -strokewidth 10 -draw "polygon 40,16 168,16 216,64 216,240 40,240" \
  -fill '#cfd8dc' -draw "polygon 168,16 168,64 216,64" \
  -fill '#1e5aa8' -stroke none -draw "rectangle 24,100 168,200" \
  -font "$BOLD" -pointsize 96 -fill white -gravity northwest -annotate +44+98 'W' "$(m word-document)"
ico word-document "$(m word-document)"
canvas -fill '#90a4ae' -stroke '#37474f' -strokewidth 10 -draw "polygon 20,150 64,150 64,196 192,196 192,150 236,150 236,240 20,240" \
  -fill '#43a047' -stroke '#1b5e20' -strokewidth 8 -draw "polygon 100,16 156,16 156,92 196,92 128,172 60,92 100,92" "$(m importeren)"
ico importeren "$(m importeren)"

# Views and tools.
canvas -fill white -stroke '#455a64' -strokewidth 10 -draw "roundrectangle 18,18 238,238 20,20" \
  -fill '#1e6fd0' -stroke none \
  -draw "rectangle 44,52 68,76" -draw "rectangle 44,116 68,140" -draw "rectangle 44,180 68,204" \
  -fill '#455a64' -draw "rectangle 88,56 212,72" -draw "rectangle 88,120 212,136" -draw "rectangle 88,184 212,200" "$(m listview)"
ico listview "$(m listview)"
canvas -fill none -stroke '#455a64' -strokewidth 12 -draw "polyline 58,66 58,190 140,190" -draw "line 58,128 140,128" \
  -fill '#f6c343' -stroke '#a67c00' -strokewidth 8 -draw "rectangle 22,22 94,82" \
  -fill '#1e6fd0' -stroke '#0d3c7a' -draw "rectangle 132,100 226,156" -draw "rectangle 132,162 226,218" "$(m treeview)"
ico treeview "$(m treeview)"
sym "$(m actions)" tile '#5e35b1' '#311b92' white '⚙' 190; ico actions "$(m actions)"
sym "$(m snelstart)" tile '#fbc02d' '#a67c00' '#3e2723' '⚡' 190; ico snelstart "$(m snelstart)"
canvas -fill white -stroke '#37474f' -strokewidth 14 -draw "roundrectangle 28,28 228,228 24,24" "$(m checkbox-off)"
ico checkbox-off "$(m checkbox-off)"
cp "$(m checkbox-off)" "$(m checkbox-on)"
glyph "$(m checkbox-on)" "$SANS" 200 '#2e7d32' '✔' +0; ico checkbox-on "$(m checkbox-on)"

# ---- splash images ------------------------------------------------------------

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

echo "Icons written to $ICONS, images to $IMAGES"
