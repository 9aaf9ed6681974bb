#!/usr/bin/env bash
# Makes the pictures and sounds of the starter game (examples/starter/) with ImageMagick and
# sox, so that every file of the game is the project's own. The files are committed; run this
# again only to change them. Usage: tools/docs/make_starter_assets.sh [OUTPUT_DIR]
set -euo pipefail
out="${1:-$(cd "$(dirname "$0")/../.." && pwd)/examples/starter}"
mkdir -p "$out"
cd "$out"
font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf   # Debian: fonts-ipafont-gothic
# Pictures carry no time stamps, so that running the script again gives the same files.
png() { convert "${@:1:$#-1}" -define png:exclude-chunks=date,time -strip "${@: -1}"; }

# Backgrounds, 640x480: the title, the hill by day, at sunset and at night.
png -size 640x480 gradient:'#1d2b53-#7e2553' \
  -fill '#ffec27' -draw 'circle 572,64 572,90' \
  -fill '#00000060' -draw 'ellipse 320,560 520,200 0,360' \
  -font "$font" -pointsize 56 -fill white -gravity north -annotate +0+90 'はじまりの丘' \
  -pointsize 20 -annotate +0+170 'A Mavelt starter game' -quality 85 title.jpg
hill() { # sky-top sky-bottom hill-colour sun-colour sun-y file
  png -size 640x480 gradient:"$1-$2" \
    -fill "$4" -draw "circle 470,$5 470,$(($5 + 36))" \
    -fill "$3" -draw 'ellipse 320,600 560,260 0,360' \
    -fill '#00000030' -draw 'ellipse 120,620 300,220 0,360' -quality 85 "$6"
}
hill '#29adff' '#c2f0ff' '#3f9b3a' '#fff1a8' 90 hill.jpg
hill '#ff6c24' '#ffd08a' '#6b5a2a' '#ff3b1f' 300 sunset.jpg
png -size 640x480 gradient:'#05081a-#1d2b53' -fill '#203040' -draw 'ellipse 320,600 560,260 0,360' \
  -fill white -draw 'point 100,60 point 200,140 point 330,50 point 420,120 point 560,80 point 600,190
    point 60,200 point 260,220 point 500,30 point 380,180 circle 150,90 150,92 circle 470,60 470,62' \
  -quality 85 night.jpg

# Mina, the character: a 200x400 picture with transparency (shown with the :a; tag).
png -size 200x400 xc:none \
  -fill '#3b2a4a' -draw 'ellipse 100,95 62,70 0,360' \
  -fill '#ffd9c0' -draw 'ellipse 100,100 48,55 0,360' \
  -fill '#3b2a4a' -draw 'ellipse 100,62 52,28 180,360' \
  -fill '#222222' -draw 'ellipse 82,105 5,8 0,360 ellipse 118,105 5,8 0,360' \
  -fill '#e05a6a' -draw 'ellipse 100,130 10,4 0,180' \
  -fill '#4a7bd0' -draw 'polygon 100,150 30,400 170,400' \
  -fill '#ffffff' -draw 'polygon 100,150 80,200 120,200' mina.png

# Title buttons, 160x40 each, as two cells side by side: normal, then under the pointer.
button() { # text file
  png -size 160x40 xc:none -fill '#ffffffc0' -stroke '#1d2b53' -strokewidth 2 \
    -draw 'roundrectangle 1,1 158,38 10,10' -stroke none -fill '#1d2b53' \
    -font "$font" -pointsize 20 -gravity center -annotate +0+0 "$1" /tmp/starter-off-$$.png
  png -size 160x40 xc:none -fill '#ffec27' -stroke '#7e2553' -strokewidth 3 \
    -draw 'roundrectangle 1,1 158,38 10,10' -stroke none -fill '#7e2553' \
    -font "$font" -pointsize 20 -gravity center -annotate +0+0 "$1" /tmp/starter-on-$$.png
  png /tmp/starter-off-$$.png /tmp/starter-on-$$.png +append "$2"
  rm -f /tmp/starter-off-$$.png /tmp/starter-on-$$.png
}
button 'はじめから' start.png
button 'つづきから' continue.png

# Sounds: a looping tune (Ogg Vorbis), a click (WAV) and a short "voice" (Ogg Vorbis).
notes=(E4 G4 A4 G4 E4 D4 C4 D4 E4 G4 C5 B4 A4 G4 A4 G4)
parts=()
for i in "${!notes[@]}"; do
  sox -q -n -r 22050 -c 1 "/tmp/starter-note-$$-$i.wav" synth 0.35 pluck "${notes[$i]}" \
    fade q 0.01 0.35 0.15 vol 0.5
  parts+=("/tmp/starter-note-$$-$i.wav")
done
sox -q "${parts[@]}" -C 0 theme.ogg
rm -f "${parts[@]}"
sox -q -n -r 22050 -c 1 click.wav synth 0.06 sine 1200 fade q 0.005 0.06 0.04 vol 0.6
sox -q -n -r 22050 -c 1 -C 0 mina_hello.ogg synth 0.7 sine 520-780 sine 660-990 \
  tremolo 9 60 fade q 0.05 0.7 0.2 vol 0.5
