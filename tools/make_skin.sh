#!/usr/bin/env bash
# Regenerates every skin image in resources/skin/ with ImageMagick.
# Output is deterministic: metadata is stripped and PNGs carry no time chunks,
# so running the script twice gives the same bytes.
#
# Usage: tools/make_skin.sh [output-dir]   (default: resources/skin next to tools/)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-"$here/../resources/skin"}
mkdir -p "$out"
out=$(cd "$out" && pwd)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

export MAGICK_THREAD_LIMIT=1   # keeps resampling results identical between runs
FONT=Liberation-Sans-Bold
IM=(convert -define png:exclude-chunks=date,time)

# Saves a GIF without dithering, so flat areas stay flat. Images with more
# than 256 colours (text over a gradient) are reduced to a palette that holds
# every colour of the first column exactly: that column is plain background in
# all strips here, so the background keeps its exact colours and still
# matches the buttons drawn on it.
save_gif() { # in out
    local n
    n=$("${IM[@]}" "$1" -depth 8 -format %k info:)
    if ((n <= 256)); then
        "${IM[@]}" "$1" -depth 8 -strip +dither "$2"
        return
    fi
    "${IM[@]}" "$1" -depth 8 -crop 1x+0+0 +repage -unique-colors "$tmp/pal_bg.png"
    local nb
    nb=$(identify -format %w "$tmp/pal_bg.png")
    "${IM[@]}" "$1" -depth 8 +dither -colors $((256 - nb)) -unique-colors "$tmp/pal_rest.png"
    "${IM[@]}" "$tmp/pal_bg.png" "$tmp/pal_rest.png" +append "$tmp/pal.png"
    "${IM[@]}" "$1" -depth 8 +dither -remap "$tmp/pal.png" -strip "$2"
}

# ---------------------------------------------------------------------------
# Palette
TITLE_TOP='#4caf50'      # title bar gradient, top
TITLE_BOTTOM='#1b5e20'   # title bar gradient, bottom
TITLE_LIGHT='#81c784'    # 1 px highlight on the top edge
TITLE_DARK='#0f3d14'     # 1 px line on the bottom edge

GREEN_BTN=('#8fe393' '#2a8a30' '#0c3d10')    # button top, bottom, rim
ORANGE_BTN=('#ffc766' '#e06a00' '#7a3300')

GREY_OUTLINE='#6e6e6e'
GREY_LIGHT='#f2f2f2'
GREY_BODY_OUT='#dcdcdc'  # frame body near the outer edge
GREY_BODY_IN='#c2c2c2'   # frame body near the content
GREY_SHADE='#9c9c9c'
GREY_SHADE_DARK='#7e7e7e'

# ---------------------------------------------------------------------------
# Green title-strip background: vertical gradient with a light top line and a
# dark bottom line. Only varies vertically, so a button's background is the
# same crop wherever the button sits.
title_bg() { # width height out
    local w=$1 h=$2
    "${IM[@]}" -size "${w}x${h}" "gradient:${TITLE_TOP}-${TITLE_BOTTOM}" \
        -fill "$TITLE_LIGHT" -draw "line 0,0 $((w - 1)),0" \
        -fill "$TITLE_DARK" -draw "line 0,$((h - 1)) $((w - 1)),$((h - 1))" \
        -type TrueColor "$3"
}

# ---------------------------------------------------------------------------
# Logo: a small white TV set (two antennas, screen with a play triangle)
# followed by "SuvraTV" in white bold, with a soft dark drop shadow.
# The result is transparent, exactly width x height, content centred.
tv_glyph() { # height out   (drawn at 4x, scaled down)
    local h=$1 s=4
    local H=$((h * s)) W=$((h * s * 11 / 10))
    local top=$((H / 4)) sw=$((H / 10))
    local bx0=$((sw / 2)) bx1=$((W - 1 - sw / 2)) by0=$((top + sw / 2)) by1=$((H - 1 - sw / 2))
    local cx=$((W / 2)) cy=$(((by0 + by1) / 2)) t=$((H / 7))
    "${IM[@]}" -size "${W}x${H}" xc:none \
        -stroke white -strokewidth "$sw" -fill none -draw "stroke-linecap round line $cx,$((top + sw / 2)) $((cx - W / 5)),$((sw / 2))" \
        -draw "stroke-linecap round line $cx,$((top + sw / 2)) $((cx + W / 5)),$((sw / 2))" \
        -fill 'rgba(255,255,255,0.30)' -draw "roundrectangle $bx0,$by0 $bx1,$by1 $((sw * 2)),$((sw * 2))" \
        -stroke none -fill white \
        -draw "polygon $((cx - t * 2 / 3)),$((cy - t)) $((cx - t * 2 / 3)),$((cy + t)) $((cx + t)),$cy" \
        -filter Box -resize 25% "$2"
}

logo() { # width height out
    local w=$1 h=$2
    local gh=$((h - 1))   # one row left for the shadow
    local pt=$((h * 19 / 20))
    tv_glyph "$gh" "$tmp/glyph.png"
    "${IM[@]}" -background none -fill white -font "$FONT" -pointsize "$pt" \
        label:SuvraTV -trim +repage "$tmp/word.png"
    local gw th gap=$((h / 5))
    gw=$(identify -format %w "$tmp/glyph.png")
    th=$(identify -format %h "$tmp/word.png")
    # Word sits on the glyph's bottom line, slightly above the frame bottom.
    "${IM[@]}" "$tmp/glyph.png" -background none -gravity NorthWest \
        -extent "$((gw + gap + $(identify -format %w "$tmp/word.png")))x${gh}" \
        "$tmp/word.png" -geometry "+$((gw + gap))+$((gh - th - h / 10))" -composite \
        "$tmp/mark.png"
    # Shadow: the mark in black at 50% opacity, one pixel down-right.
    "${IM[@]}" -size "${w}x${h}" xc:none \
        \( "$tmp/mark.png" -fill black -colorize 100 -channel A -evaluate multiply 0.5 +channel \) \
        -gravity Center -geometry +1+1 -composite \
        "$tmp/mark.png" -gravity Center -geometry +0+0 -composite \
        "$3"
}

# ---------------------------------------------------------------------------
# Round glossy button of size s: vertical gradient disc, darker rim, a soft
# white highlight on the upper half and a white mark with a thin dark halo (so
# it stays readable over the highlight), placed on background bg.
# Marks are given as ImageMagick draw primitives in a 84x84 frame (21 px at 4x)
# and scaled to the button size.
button() { # size top bottom rim bg mark out
    local s=$1 top=$2 bottom=$3 rim=$4 bg=$5 mark=$6 o=$7
    local S=$((s * 4)) c r
    c=$(awk "BEGIN{print $S/2}")
    r=$(awk "BEGIN{print $S/2 - 1.5}")
    local k
    k=$(awk "BEGIN{print $S/84}")
    # disc
    "${IM[@]}" -size "${S}x${S}" "gradient:${top}-${bottom}" \
        \( -size "${S}x${S}" xc:black -fill white -draw "circle $c,$c $c,$(awk "BEGIN{print $c-$r}")" \) \
        -alpha off -compose CopyOpacity -composite "$tmp/disc.png"
    # highlight: white fading downwards, clipped to an ellipse in the upper half
    "${IM[@]}" -size "${S}x${S}" xc:white \
        \( -size "${S}x${S}" 'gradient:#a6a6a6-#000000' \
           \( -size "${S}x${S}" xc:black -fill white \
              -draw "ellipse $c,$(awk "BEGIN{print $S*0.30}") $(awk "BEGIN{print $r*0.70}"),$(awk "BEGIN{print $r*0.52}") 0,360" \) \
           -compose Multiply -composite \) \
        -alpha off -compose CopyOpacity -composite "$tmp/gloss.png"
    "${IM[@]}" "$tmp/disc.png" "$tmp/gloss.png" -compose Over -composite \
        -fill none -stroke "$rim" -strokewidth "$(awk "BEGIN{print $S/21}")" \
        -draw "circle $c,$c $c,$(awk "BEGIN{print $c-$r+$S/42}")" \
        \( -size "${S}x${S}" xc:none -fill "$rim" -stroke none -draw "scale $k,$k $mark" \
           -channel A -morphology Dilate "Disk:$(awk "BEGIN{print $S/24}")" -evaluate multiply 0.45 +channel \) \
        -compose Over -composite \
        \( -size "${S}x${S}" xc:none -fill white -stroke none \
           -draw "scale $k,$k $mark" \) -compose Over -composite \
        -filter Box -resize 25% "$tmp/btn.png"
    "${IM[@]}" "$bg" "$tmp/btn.png" -compose Over -composite -type TrueColor "$tmp/btn_flat.png"
    save_gif "$tmp/btn_flat.png" "$o"
}

# Marks, 84x84 frame, centre 42,42.
MARK_TOP='rectangle 22,18 62,26 polygon 42,33 29,50 55,50 rectangle 38,49 46,64'
MARK_INFO='circle 42,22 42,27.5 rectangle 37,34 47,62 rectangle 32,34 47,39 rectangle 31,57 53,62'
MARK_TOOL='roundrectangle 20,20 64,31 3,3 rectangle 37,30 47,64'
MARK_MIN='rectangle 22,54 62,62'
MARK_CLOSE='stroke white stroke-width 9 stroke-linecap round line 28,28 56,56 line 56,28 28,56'

# ---------------------------------------------------------------------------
# Main window title bar
title_bg 549 56 "$tmp/baslik_bg.png"
logo 106 20 "$tmp/logo_main.png"
"${IM[@]}" "$tmp/baslik_bg.png" "$tmp/logo_main.png" -geometry +224+26 -composite \
    -type TrueColor "$tmp/baslik.png"
save_gif "$tmp/baslik.png" "$out/baslik.gif"

# Buttons: green (normal) and orange (pressed); background = title bar at y 8.
"${IM[@]}" "$tmp/baslik_bg.png" -crop 21x21+14+8 +repage "$tmp/btn_bg.png"
make_pair() { # mark normal pressed
    button 21 "${GREEN_BTN[@]}" "$tmp/btn_bg.png" "$1" "$out/$2"
    button 21 "${ORANGE_BTN[@]}" "$tmp/btn_bg.png" "$1" "$out/$3"
}
make_pair "$MARK_TOP" ustte.gif ustte2.gif
make_pair "$MARK_INFO" bilgi.gif bilgi2.gif
make_pair "$MARK_TOOL" ayarlar_1.gif ayarlar_2.gif
make_pair "$MARK_MIN" simge.gif simge2.gif
make_pair "$MARK_CLOSE" kapat.gif kapat2.gif

# ---------------------------------------------------------------------------
# Grey frame pieces.
# Vertical edge of width w, height h: outer outline, highlight, body gradient
# (lighter outside), inner shade. Left-hand version; right-hand is mirrored.
grey_edge() { # width height out
    local w=$1 h=$2
    "${IM[@]}" -size "${h}x$((w - 4))" "gradient:${GREY_BODY_OUT}-${GREY_BODY_IN}" -rotate -90 \
        "$tmp/edge_body.png"
    "${IM[@]}" -size "${w}x${h}" "xc:$GREY_BODY_IN" \
        "$tmp/edge_body.png" -geometry +2+0 -composite \
        -fill "$GREY_OUTLINE" -draw "line 0,0 0,$((h - 1))" \
        -fill "$GREY_LIGHT" -draw "line 1,0 1,$((h - 1))" \
        -fill "$GREY_SHADE" -draw "line $((w - 2)),0 $((w - 2)),$((h - 1))" \
        -fill "$GREY_SHADE_DARK" -draw "line $((w - 1)),0 $((w - 1)),$((h - 1))" \
        -type TrueColor "$3"
}
# Horizontal bottom strip: inner shade on top, body gradient, highlight, outline.
grey_bottom() { # width height out
    local w=$1 h=$2
    "${IM[@]}" -size "${w}x${h}" "gradient:${GREY_BODY_IN}-${GREY_BODY_OUT}" \
        -fill "$GREY_SHADE_DARK" -draw "line 0,0 $((w - 1)),0" \
        -fill "$GREY_SHADE" -draw "line 0,1 $((w - 1)),1" \
        -fill "$GREY_LIGHT" -draw "line 0,$((h - 2)) $((w - 1)),$((h - 2))" \
        -fill "$GREY_OUTLINE" -draw "line 0,$((h - 1)) $((w - 1)),$((h - 1))" \
        -type TrueColor "$3"
}

grey_edge 17 310 "$tmp/sol.png"
save_gif "$tmp/sol.png" "$out/sol.gif"
"${IM[@]}" "$tmp/sol.png" -flop "$tmp/sag.png"
save_gif "$tmp/sag.png" "$out/sag.gif"
grey_bottom 515 18 "$tmp/alt.png"
save_gif "$tmp/alt.png" "$out/alt.gif"

grey_edge 10 216 "$tmp/chat_sol.png"
save_gif "$tmp/chat_sol.png" "$out/chat_sol.gif"
"${IM[@]}" "$tmp/chat_sol.png" -flop "$tmp/chat_sag.png"
save_gif "$tmp/chat_sag.png" "$out/chat_sag.gif"
grey_bottom 549 8 "$tmp/chat_alt.png"
save_gif "$tmp/chat_alt.png" "$out/chat_alt.gif"

# Shadow under the title bar: darker top fading to light grey.
"${IM[@]}" -size 529x6 'gradient:#8a8a8a-#e4e4e4' -type TrueColor "$tmp/golge.png"
save_gif "$tmp/golge.png" "$out/golge.gif"

"${IM[@]}" -size 529x1 'xc:#e6e6e6' -type TrueColor "$tmp/chat1.png"
save_gif "$tmp/chat1.png" "$out/chat1.gif"

# Window shape: white rounded rectangle, magenta corners (no anti-aliasing so
# the shape has clean edges).
"${IM[@]}" -size 549x366 'xc:#ff00ff' +antialias -fill white -stroke "$GREY_OUTLINE" \
    -draw 'roundrectangle 0,0 548,365 12,12' -type TrueColor "$tmp/outline.png"
save_gif "$tmp/outline.png" "$out/outline.gif"

# ---------------------------------------------------------------------------
# Notifier popup
title_bg 180 22 "$tmp/haberci_bg.png"
logo 64 12 "$tmp/logo_small.png"
"${IM[@]}" "$tmp/haberci_bg.png" "$tmp/logo_small.png" -geometry +6+5 -composite \
    -type TrueColor "$tmp/haberci_Picture1.png"
save_gif "$tmp/haberci_Picture1.png" "$out/haberci_Picture1.gif"
grey_bottom 172 5 "$tmp/haberci_Picture2.png"
save_gif "$tmp/haberci_Picture2.png" "$out/haberci_Picture2.gif"
grey_edge 4 94 "$tmp/haberci_Picture3.png"
save_gif "$tmp/haberci_Picture3.png" "$out/haberci_Picture3.gif"
"${IM[@]}" "$tmp/haberci_Picture3.png" -flop "$tmp/haberci_Picture4.png"
save_gif "$tmp/haberci_Picture4.png" "$out/haberci_Picture4.gif"
"${IM[@]}" "$tmp/haberci_bg.png" -crop 16x16+160+3 +repage "$tmp/haberci_btn_bg.png"
button 16 "${ORANGE_BTN[@]}" "$tmp/haberci_btn_bg.png" "$MARK_CLOSE" "$out/haberci_Image1.gif"

# ---------------------------------------------------------------------------
# About window
title_bg 366 60 "$tmp/banner_bg.png"
logo 170 32 "$tmp/logo_big.png"
"${IM[@]}" -background none -fill white -font "$FONT" -pointsize 20 label:Hakkında \
    -trim +repage "$tmp/hakkinda_word.png"
"${IM[@]}" "$tmp/banner_bg.png" "$tmp/logo_big.png" -geometry +14+14 -composite \
    \( "$tmp/hakkinda_word.png" -fill black -colorize 100 -channel A -evaluate multiply 0.5 +channel \) \
    -gravity NorthEast -geometry +15+25 -composite \
    "$tmp/hakkinda_word.png" -gravity NorthEast -geometry +16+24 -composite \
    "$tmp/banner.png"
"${IM[@]}" "$tmp/banner.png" -strip -sampling-factor 1x1 -quality 92 "$out/hakkinda_banner.jpg"

title_bg 366 16 "$tmp/hakkinda_Image1.png"
save_gif "$tmp/hakkinda_Image1.png" "$out/hakkinda_Image1.gif"

# ---------------------------------------------------------------------------
# Program icon: green rounded square with a white TV mark.
icon_art() { # size out   (RGBA, transparent corners)
    local n=$1 S=$(($1 * 8))
    local rad=$((S / 5)) sw=$((S / 11))
    local m=$((S / 16))
    local x0=$((S * 5 / 32)) x1=$((S * 27 / 32)) y0=$((S * 11 / 32)) y1=$((S * 26 / 32))
    local cx=$((S / 2)) cy=$(((y0 + y1) / 2)) t=$((S / 9)) ay=$((S * 5 / 32)) rr=$((sw * 3 / 2))
    if ((n <= 16)); then
        # At 16 px: thicker lines on whole pixels, no play sign (it would blur).
        sw=16 x0=24 x1=104 y0=56 y1=104 ay=20 t=0 rr=12
    fi
    "${IM[@]}" -size "${S}x${S}" "gradient:${TITLE_TOP}-${TITLE_BOTTOM}" \
        \( -size "${S}x${S}" xc:black -fill white \
           -draw "roundrectangle $m,$m $((S - 1 - m)),$((S - 1 - m)) $rad,$rad" \) \
        -alpha off -compose CopyOpacity -composite -compose Over \
        -fill none -stroke white -strokewidth "$sw" \
        -draw "stroke-linecap round line $cx,$y0 $((cx - S / 6)),$ay" \
        -draw "stroke-linecap round line $cx,$y0 $((cx + S / 6)),$ay" \
        -draw "roundrectangle $x0,$y0 $x1,$y1 $rr,$rr" \
        -stroke none -fill white \
        -draw "polygon $((cx - t * 2 / 3)),$((cy - t)) $((cx - t * 2 / 3)),$((cy + t)) $((cx + t)),$cy" \
        -filter Box -resize "${n}x${n}" "$2"
}

# ICO with 24-bit BMP images and a 1-bit AND mask for the rounded corners.
# ImageMagick's own ICO writer picks 32 bits as soon as there is alpha, so the
# container is assembled here byte by byte.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }

sizes=(16 32 48)
offset=$((6 + 16 * ${#sizes[@]}))
for n in "${sizes[@]}"; do
    icon_art "$n" "$tmp/icon_$n.png"
    # Colour: bottom-up BGR rows over black (rows are 4-byte multiples already
    # for 16, 32 and 48 px).
    "${IM[@]}" "$tmp/icon_$n.png" -background black -alpha remove -alpha off -flip \
        -depth 8 "bgr:$tmp/xor_$n.bin"
    # AND mask: 1 = transparent, bottom-up, rows padded to 32 bits. Raw PBM
    # rows are MSB-first with 1 = black, and in the extracted alpha channel
    # black is transparent, so the PBM body is the mask as it is.
    padded=$(((n + 31) / 32 * 32))
    "${IM[@]}" "$tmp/icon_$n.png" -alpha extract -threshold 50% -flip \
        -background white -gravity West -extent "${padded}x${n}" \
        -strip -depth 1 "pbm:$tmp/and_raw_$n.pbm"
    # raw PBM: "P4\n<w> <h>\n" header followed by the bits
    hdr=$(head -c 32 "$tmp/and_raw_$n.pbm" | head -n 2 | wc -c)
    tail -c +$((hdr + 1)) "$tmp/and_raw_$n.pbm" > "$tmp/and_$n.bin"
    {
        le32 40; le32 "$n"; le32 $((n * 2)); le16 1; le16 24; le32 0
        le32 $(($(stat -c %s "$tmp/xor_$n.bin") + $(stat -c %s "$tmp/and_$n.bin")))
        le32 0; le32 0; le32 0; le32 0
        cat "$tmp/xor_$n.bin" "$tmp/and_$n.bin"
    } > "$tmp/dib_$n.bin"
done
{
    le16 0; le16 1; le16 ${#sizes[@]}
    for n in "${sizes[@]}"; do
        len=$(stat -c %s "$tmp/dib_$n.bin")
        printf "\\x$(printf %02x "$n")\\x$(printf %02x "$n")\\x00\\x00"
        le16 1; le16 24; le32 "$len"; le32 "$offset"
        offset=$((offset + len))
    done
    for n in "${sizes[@]}"; do cat "$tmp/dib_$n.bin"; done
} > "$out/suvratv.ico"

icon_art 256 "$tmp/icon_256.png"
"${IM[@]}" "$tmp/icon_256.png" -strip "png32:$out/suvratv.png"

# The desktop's icon theme takes the same art as PNG files, one per size.
icons="$(dirname "$out")/icons"
mkdir -p "$icons"
for n in "${sizes[@]}"; do
    "${IM[@]}" "$tmp/icon_$n.png" -strip "png32:$icons/suvratv-$n.png"
done
cp "$out/suvratv.png" "$icons/suvratv-256.png"

echo "skin written to $out"
