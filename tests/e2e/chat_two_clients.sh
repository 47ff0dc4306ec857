#!/usr/bin/env bash
# Two clients, in directories of their own, against one demo service: what a viewer
# types into one client's chat panel appears in the other's, Turkish letters and all,
# and markup in it is shown as text.
source "$(dirname "$0")/lib.sh"

start_service
turkish_keyboard
mkdir "$WORK/one" "$WORK/two"
start_client "$WORK/one" "$WORK/client-one.log"
one=$(window_named "SuvraTV Zezi") || fail "the first client showed no window"
xdotool windowmove --sync "$one" 20 40
start_client "$WORK/two" "$WORK/client-two.log"
other_window() { xdotool search --onlyvisible --name "^SuvraTV Zezi\$" | grep -vx "$one"; }
wait_for 20 other_window || fail "the second client showed no window"
two=$(other_window | head -n 1)
xdotool windowmove --sync "$two" 660 40

open_chat_panel "$one" || fail "the first client's chat panel did not open"
open_chat_panel "$two" || fail "the second client's chat panel did not open"
wait_for 20 requested /sohbet/sohbet.php 2 || fail "the chat page was not requested by both clients"
sleep 1

shows() { chat_text "$1" | grep -qF -- "$2"; }

first="Merhaba çğış İÖÜ <script>document.body.textContent = 'x'</script> & <b>kalın</b>"
say_in_chat "$one" "$first"
wait_for 10 posted /sohbet/mesajlar 1 || fail "the first client's message was not accepted: $(grep '^POST' "$SERVICE_LOG")"
wait_for 15 shows "$two" "$first" || fail "the second client's chat does not show the message: $(chat_text "$two")"

# The second viewer picks a nickname and answers.
client_origin_of "$two"
xdotool mousemove $((X + 60)) $((Y + 245)) click 1
xdotool key ctrl+a
xdotool type --delay 25 "Güneş"
answer="Selam, yayın çok net!"
say_in_chat "$two" "$answer"
wait_for 10 posted /sohbet/mesajlar 2 || fail "the second client's message was not accepted"
wait_for 15 shows "$one" "Güneş: $answer" || fail "the first client's chat does not show the answer: $(chat_text "$one")"
shows "$one" "$first" || fail "the first client's own message is gone"
echo "chat_two_clients: ok"
