#!/usr/bin/env bash
# Draws the Ai's own pictures into dist/image (run.sh copies dist/ into the
# start folder). The pictures are kept in the repository; run this only to
# draw them again. Needs ImageMagick 6 and the DejaVu fonts.
set -euo pipefail
cd "$(dirname "$0")/../dist/image"
IM=convert-im6.q16
command -v "$IM" >/dev/null || IM=convert
FONT=DejaVu-Sans-Bold

# The start window's picture, 415 x 450; the progress bar sits at y 400.
"$IM" -size 415x450 gradient:'#001a08'-'#000000' \
  -fill none -stroke '#00c040' -strokewidth 3 -draw 'circle 207,170 207,70' \
  -stroke '#006020' -strokewidth 1 -draw 'circle 207,170 207,50' \
  -stroke none -fill '#00ff55' -font "$FONT" -pointsize 96 -gravity north -annotate +0+105 'Ai' \
  -fill '#40c070' -pointsize 18 -annotate +0+300 'starting up' \
  -quality 90 StartImage.jpg

# The window and tray icon: 32 and 16 pixels.
"$IM" -size 32x32 xc:none -fill '#002a10' -stroke '#00ff55' -strokewidth 2 -draw 'circle 16,16 16,2' \
  -stroke none -fill '#00ff55' -font "$FONT" -pointsize 14 -gravity center -annotate +0+0 'Ai' \
  \( +clone -resize 16x16 \) VeskAiIcon.ico

# The image window's picture, 310 x 230, and its blank form.
"$IM" -size 310x230 gradient:'#000000'-'#00331a' \
  -stroke '#004d26' -strokewidth 1 \
  -draw 'line 0,57 310,57' -draw 'line 0,115 310,115' -draw 'line 0,172 310,172' \
  -draw 'line 77,0 77,230' -draw 'line 155,0 155,230' -draw 'line 232,0 232,230' \
  -quality 90 img04.jpg
"$IM" -size 310x230 xc:black -quality 90 cls.jpg

# The small display's background, 280 x 140, and the skin10 mark drawn at (270, 10).
"$IM" -size 280x140 xc:'#0a140a' -fill none -stroke '#1f3d1f' -strokewidth 2 -draw 'roundrectangle 1,1 278,138 8,8' \
  -stroke '#183018' -strokewidth 1 -draw 'line 6,14 272,14' skin09.gif
"$IM" -size 8x8 xc:'#0a140a' -fill '#00c040' -stroke none -draw 'circle 4,4 4,1' skin10.gif

# The small display's picture button, 24 x 22, a 24-bit BMP.
"$IM" -size 24x22 xc:'#002a10' -fill '#00ff55' -stroke none -draw 'polygon 7,4 18,11 7,18' \
  -type TrueColor BMP3:img07.bmp

# facewin's face, 100 x 100, drawn under its eyes and mouth; it stands beside
# the programs in the start folder.
"$IM" -size 100x100 xc:black -stroke none \
  -fill '#e8c000' -draw 'circle 50,50 50,1' -fill '#ffe64d' -draw 'circle 47,46 47,5' \
  -fill '#fff5b0' -draw 'circle 35,22 35,15' \
  -fill '#f0a040' -draw 'circle 17,62 17,69' -draw 'circle 90,62 90,69' \
  -fill none -stroke '#00c040' -strokewidth 2 -draw 'circle 50,50 50,2' \
  ../face.gif
