#!/usr/bin/env bash
# Makes the small picture fixtures of the image-model tests in the given folder, each named after
# what it shows. Needs ImageMagick's convert, the exiv2 tool and img2webp (scripts/install-deps.sh).
set -euo pipefail
out=${1:?usage: make-image-fixtures.sh OUTPUT_FOLDER}
mkdir -p "$out"
cd "$out"

# Plain pictures of every decoded type, 64 x 48 pixels.
convert -size 64x48 gradient:red-blue plain.png
convert plain.png -quality 90 plain.jpg
convert plain.png plain.tiff
convert plain.png plain.tif
convert plain.png BMP3:plain.bmp
convert plain.png plain.heic
cp plain.heic plain.heif
convert plain.png -quality 90 plain.webp
# An icon file with two images (32 and 16 pixels), under the viewer's ".icon" extension.
convert plain.png -define icon:auto-resize=32,16 ICO:plain.icon

# Animations: three frames with delays of 0.1 s, 0.25 s and 0.4 s.
convert -size 32x24 -delay 10 xc:red -delay 25 xc:lime -delay 40 xc:blue -loop 0 animated.gif
for colour in red lime blue; do convert -size 32x24 "xc:$colour" "frame-$colour.png"; done
img2webp -loop 0 -lossless -d 100 frame-red.png -d 250 frame-lime.png -d 400 frame-blue.png \
  -o animated.webp >/dev/null
rm frame-*.png

# Pages of their own pictures: a TIFF of three pages of one size, one of three sizes, and a
# HEIF of three images; red, lime and blue in that order.
convert -size 64x48 xc:red xc:lime xc:blue pages-one-size.tif
convert -size 64x48 xc:red -size 40x30 xc:lime -size 24x18 xc:blue pages-three-sizes.tif
convert -size 64x48 xc:red -size 32x24 xc:lime -size 16x12 xc:blue pages.heic

# A tiled pyramid TIFF of a 1200 x 800 picture, black on its left half and white on its right,
# with its levels down to 75 x 50.
convert -size 600x800 xc:black xc:white +append -depth 8 -define tiff:tile-geometry=128x128 \
  -compress zip PTIF:pyramid.tif

# A 64 x 48 picture stored sideways: orientation 6 shows it 48 x 64.
cp plain.jpg orientation-6.jpg
exiv2 -q -M"set Exif.Image.Orientation Short 6" orientation-6.jpg

# Known EXIF values, with a position in the southern and western hemispheres
# (33° 51' 54" S, 151° 12' 36" W).
cp plain.jpg exif-south-west.jpg
exiv2 -q \
  -M"set Exif.Image.Make Short-Lens Camera Co" \
  -M"set Exif.Image.Model Model 7" \
  -M"set Exif.Image.Artist A. Photographer" \
  -M"set Exif.Image.DateTime 2020:01:02 03:04:05" \
  -M"set Exif.Photo.DateTimeOriginal 2019:06:30 12:34:56" \
  -M"set Exif.Photo.FNumber Rational 28/10" \
  -M"set Exif.Photo.ISOSpeedRatings Short 400" \
  -M"set Exif.Photo.FocalLength Rational 50/1" \
  -M"set Exif.Photo.ExposureTime Rational 1/250" \
  -M"set Exif.Photo.ExposureBiasValue SRational -7/10" \
  -M"set Exif.Photo.Flash Short 25" \
  -M"set Exif.Photo.WhiteBalance Short 0" \
  -M"set Exif.Photo.LensModel Lens 50mm" \
  -M"set Exif.GPSInfo.GPSLatitudeRef S" \
  -M"set Exif.GPSInfo.GPSLatitude 33/1 51/1 54/1" \
  -M"set Exif.GPSInfo.GPSLongitudeRef W" \
  -M"set Exif.GPSInfo.GPSLongitude 151/1 12/1 36/1" \
  exif-south-west.jpg

# GPS degrees stored as text by some writers (a position in Germany), and as integers.
cp plain.jpg exif-gps-text.jpg
exiv2 -q \
  -M"set Exif.GPSInfo.GPSLatitudeRef N" \
  -M"set Exif.GPSInfo.GPSLatitude Ascii 52,00000,50,00000,34,01180" \
  -M"set Exif.GPSInfo.GPSLongitudeRef E" \
  -M"set Exif.GPSInfo.GPSLongitude Ascii 8,00000,45,00000,10,00000" \
  exif-gps-text.jpg
cp plain.jpg exif-gps-integers.jpg
exiv2 -q \
  -M"set Exif.GPSInfo.GPSLatitudeRef N" \
  -M"set Exif.GPSInfo.GPSLatitude Short 52 50 34" \
  -M"set Exif.GPSInfo.GPSLongitudeRef E" \
  -M"set Exif.GPSInfo.GPSLongitude Long 8 45 10" \
  exif-gps-integers.jpg

# Readable pixels behind a damaged EXIF block: its TIFF header has no byte order and points far
# past the block's end.
exif_at=$(grep -obUaP 'Exif\x00\x00' exif-south-west.jpg | head -1 | cut -d: -f1)
cp exif-south-west.jpg exif-damaged.jpg
printf 'XX\x00\x2a\xff\xff\xff\xf0' |
  dd of=exif-damaged.jpg bs=1 seek=$((exif_at + 6)) conv=notrunc status=none

# Hostile pictures: an empty file, a JPEG cut in half, and a PNG whose header claims
# 100,000 x 100,000 pixels with almost no data behind it.
: > zero-bytes.jpg
head -c "$(( $(stat -c %s plain.jpg) / 2 ))" plain.jpg > truncated.jpg
printf '\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x02\x00\x00\x00\x27\x30\x9c\x9f' > huge-claim.png
# One IDAT chunk holding a thousand zero bytes, the rest of the claimed rows missing.
printf '\x00\x00\x00\x11\x49\x44\x41\x54\x78\xda\x63\x60\x18\x05\xa3\x60\x14\x0c\x77\x00\x00\x03\xe8\x00\x01\xce\x49\x4c\x58' >> huge-claim.png
echo "fixtures in $out"
