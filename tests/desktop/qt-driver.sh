# The steps that depend on the Qt client, for the end-to-end tests on an X desktop. Sourced after
# steps.sh, whose hooks (ClientWindows, FindMenu, TrayIcon) it defines.

# StartClient CLIENT DIR [NAME=VALUE...]: a copy of the program in DIR, so tolvex.ini lands
# beside it, started on the X display with the variables given; its output goes to
# $tmp/client.log.
StartClient() {
  mkdir -p "$2"
  cp "$1" "$2/tolvex-client"
  (cd "$2" && exec env QT_QPA_PLATFORM=xcb "${@:3}" ./tolvex-client) >"$tmp/client.log" 2>&1 &
  clientPid=$!
  clientMayEnd=
  pids+=("$clientPid")
}
# Prints the client's shown main window. --all, or xdotool takes any window of the process (the
# tray icon's among them) or any window of that name.
MainWindowShown() {
  xdotool search --all --onlyvisible --pid "$clientPid" --name '^Tolvex Client$' | head -1 | grep .
}
# Sets main to the client's main window once it is shown and active.
FindMainWindow() {
  WaitUntil "the main window is shown" MainWindowShown
  main=$(MainWindowShown)
  WaitUntil "the main window is active" IsActive "$main"
}

ClientWindows() { xdotool search --onlyvisible --pid "$clientPid" 2>/dev/null || true; }
# A window that bypasses the window manager, neither the tray icon nor a tooltip (Qt marks its
# menus' window type inconsistently, so that is not asked).
FindMenu() {
  local w
  for w in $(ClientWindows); do
    [ "$w" = "${icon:-}" ] && continue
    WindowType "$w" | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && continue
    xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && { echo "$w"; return 0; }
  done
  return 1
}
# The icon is the client's own window, which the tray host has embedded in one of its own.
TrayIcon() {
  local w t
  for w in $(ClientWindows); do
    for t in $(xdotool search --class trayer); do
      xwininfo -tree -id "$t" | grep -q "^ *$(printf '0x%x' "$w") " && { echo "$w"; return 0; }
    done
  done
  return 1
}
