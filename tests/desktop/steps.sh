# The generic steps of the end-to-end tests, which drive a real client from outside with xdotool
# as a user would, whatever toolkit draws it: waits, finding X windows, clicks and keys,
# screenshots, the tray. Sourced first, before the driver of the front end under test
# (qt-driver.sh, win32/driver.sh), which starts the client, sets clientPid and defines what only
# it can tell:
#   ClientWindows   prints the client's visible X windows
#   FindMenu        prints the client's open popup menu, and fails while there is none
#   TrayIcon        prints the X window of the client's icon in an XEmbed tray host (trayer)
# The test sets tmp (a temporary folder, removed by Cleanup) before sourcing, and adds its own
# processes to pids, which Cleanup ends.

shots="$PWD/screenshots"
pids=()

Step() { echo "== $*"; }
Fail() {
  # A check inside a condition runs in a subshell, where a failing command only means "not yet".
  [ "$BASHPID" = "$$" ] || exit 1
  trap - ERR
  echo "FAIL: $*" >&2
  [ -z "${DISPLAY:-}" ] || { echo "--- the windows on the screen:" >&2; ShownWindows >&2; }
  Shot failure || true
  local log
  for log in "$tmp"/*.log; do
    [ -f "$log" ] && { echo "--- $(basename "$log"):" >&2; cat "$log" >&2; }
  done
  exit 1
}
Cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
# Fails the test when a tool it needs is missing: a missing piece fails it, never skips it.
NeedTools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (run scripts/setup)" >&2; exit 1; }
  done
}
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wait-bound.sh"
# Polls COMMAND... every 0.1 s for up to waitSeconds, the one bound of every wait; the client
# ending meanwhile fails at once, unless it is expected to end. A wait that runs out says what
# the check last printed.
WaitUntil() {
  local what=$1 end=$((SECONDS + waitSeconds))
  shift
  while ((SECONDS < end)); do
    if "$@" >"$tmp/check.out" 2>&1; then return 0; fi
    if [ -n "${clientPid:-}" ] && [ -z "${clientMayEnd:-}" ] && ! kill -0 "$clientPid" 2>/dev/null
    then
      Fail "the client ended while waiting until $what"
    fi
    sleep 0.1
  done
  Fail "timed out after $waitSeconds s waiting until $what; $* last printed: $(Seen "$tmp/check.out")"
}
# The text of FILE, or that it is empty.
Seen() { if [ -s "$1" ]; then cat "$1"; else echo "nothing"; fi; }
Not() { ! "$@"; }
# Prints each mapped window that has a name: its id, process, place and size, and name.
ShownWindows() {
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "$w pid $(xdotool getwindowpid "$w" 2>/dev/null || echo -) at $(Geometry "$w"):" \
      "$(xdotool getwindowname "$w")"
  done
}
# Shot NAME [WxH+X+Y]: a screenshot, of the whole screen or the part given.
Shot() {
  mkdir -p "$shots"
  import -window root "$shots/$1.png"
  if [ -n "${2:-}" ]; then convert "$shots/$1.png" -crop "$2" +repage "$shots/$1.png"; fi
}

# Waits until the client has ended, and sets status to its exit code.
WaitForClientEnd() {
  clientMayEnd=1
  WaitUntil "the client ends" Not kill -0 "$clientPid"
  status=0
  wait "$clientPid" || status=$?
}
# Waits until the client has ended and fails unless it ended with code 0.
ClientEnds() {
  WaitForClientEnd
  [ "$status" = 0 ] || Fail "the client ended with code $status"
}

# Without an id xwininfo would wait for a click on a window, so an empty one fails at once.
Viewable() { [ -n "$1" ] && xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
WindowType() { xprop -id "$1" _NET_WM_WINDOW_TYPE; }
# Prints the one visible window of the client whose _NET_WM_WINDOW_TYPE names TYPE.
FindWindowOfType() {
  local w
  for w in $(ClientWindows); do
    if WindowType "$w" | grep -q "_NET_WM_WINDOW_TYPE_$1"; then echo "$w"; return 0; fi
  done
  return 1
}
# Prints "X Y WIDTH HEIGHT" of a window's inside, in screen coordinates.
Geometry() {
  [ -n "$1" ] || Fail "no window to measure"
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}
# Prints the crop of a window with its frame, as WxH+X+Y.
FrameCrop() {
  local x y w h left right top bottom
  read -r x y w h < <(Geometry "$1")
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | tr -dc '0-9 ' | xargs)
  echo "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"
}
InClientList() { xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$1")\b"; }
IsActive() { xprop -root _NET_ACTIVE_WINDOW | grep -qi "$(printf '0x%x' "$1")\b"; }
Iconic() { xprop -id "$1" WM_STATE | grep -qi iconic; }
# No --sync: it waits for a pointer motion, and there is none when the pointer is there already.
# The X server handles the motion before the click either way.
# ClickAt X Y [BUTTON]: the left button unless another is given.
ClickAt() { xdotool mousemove "$1" "$2" click "${3:-1}"; }
# Prints a menu that a tray host opened for the icon: a window on the screen that bypasses the
# window manager and is high enough for two entries (a tooltip is not; GTK keeps a tiny helper
# window off the screen, and marks its menus with no process).
FindHostMenu() {
  local w x y width height
  for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    xwininfo -id "$w" | grep -q 'Override Redirect State: yes' || continue
    Viewable "$w" || continue
    read -r x y width height < <(Geometry "$w")
    ((x >= 0 && y >= 0 && height >= 40)) && { echo "$w"; return 0; }
  done
  return 1
}
# ChooseFromMenu N COUNT [FIND]: chooses entry N of COUNT of the menu that FIND prints (the
# client's own by default) by clicking where the entry lies.
ChooseFromMenu() {
  local n=$1 count=$2 find=${3:-FindMenu} menu x y w h
  WaitUntil "a menu opens" "$find"
  menu=$("$find")
  read -r x y w h < <(Geometry "$menu")
  ClickAt $((x + w / 2)) $((y + h * (2 * n - 1) / (2 * count))) 1
  WaitUntil "the menu closes" Not Viewable "$menu"
}

IconStill() {
  local before
  before=$(Geometry "$icon")
  sleep 0.3
  [ "$(Geometry "$icon")" = "$before" ]
}
# Sets icon, iconMidX and iconMidY once the icon sits still in the tray: the host may move it
# once more after embedding it.
FindTrayIcon() {
  local x y w h
  WaitUntil "the icon sits in the tray" TrayIcon
  icon=$(TrayIcon)
  WaitUntil "the icon sits still" IconStill
  read -r x y w h < <(Geometry "$icon")
  iconMidX=$((x + w / 2)) iconMidY=$((y + h / 2))
}
# Opens the tray menu as a user does: the right button, pressed and released over the icon.
OpenTrayMenu() { ClickAt "$iconMidX" "$iconMidY" 3; }
StartTrayer() {
  trayer --edge bottom --align right --widthtype pixel --width 96 --height 28 \
    --transparent false --SetDockType true >/dev/null 2>&1 &
  trayerPid=$!
  pids+=("$trayerPid")
}
