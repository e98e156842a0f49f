#!/usr/bin/env bash
# Makes the pictures of the solo display's tests in the given folder, each named after what it
# shows. Needs ImageMagick's convert.
set -euo pipefail
out=${1:?usage: make-solo-fixtures.sh OUTPUT_FOLDER}
mkdir -p "$out"
cd "$out"
# A 1600 x 1200 photo-like picture: a gradient with a red disc in the middle.
convert -size 1600x1200 gradient:skyblue-darkgreen -fill red -draw "circle 800,600 800,800" \
  -quality 90 large.jpg
# A picture that is transparent around an opaque blue square.
convert -size 300x200 xc:none -fill "rgb(40,80,220)" -draw "rectangle 100,50 199,149" \
  transparent.png
# A panorama of ratio 4.
convert -size 4000x1000 gradient:orange-purple -quality 85 panorama.jpg
# A strip of ratio 100.
convert -size 16000x160 gradient:gold-teal -quality 60 strip.jpg
# Pictures smaller than the 5-point floor of a zoom out: 3 x 2 and 1 x 1.
convert -size 3x2 xc:red tiny.png
convert -size 1x1 xc:red dot.png
# A picture one pixel wide, under the floor on one side only.
convert -size 1x1000 xc:red thin.png
echo "fixtures in $out"
