#!/usr/bin/env bash
# Media start by themselves, with sound: H.264/AAC in MP4 in the TV view and VP9/Opus in
# WebM in the chat view, each a <video autoplay> that nobody clicks.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/web_lib.sh"

make_media
put_page media.html /program/tv.php
put_page media.html /sohbet/sohbet.php
start_site_and_client
wait_for 30 media_playing mp4 1.5 || fail "the MP4 clip does not play with sound: $(last_report 'media mp4')"

# "Canlı Sohbet" opens the chat panel, whose page plays the WebM clip.
geometry_of "$id"
xdotool mousemove $((X + 450)) $((Y + 17)) click 1
wait_for 20 requested /sohbet/sohbet.php 1 || fail "the chat page was not requested"
wait_for 30 media_playing webm 1.5 || fail "the WebM clip does not play with sound: $(last_report 'media webm')"
echo "web_media: ok"
