# The steps that depend on the Windows client under Wine, for the end-to-end tests on an X desktop.
# Sourced after steps.sh, whose hooks (ClientWindows, FindMenu, TrayIcon) it defines. X sees the
# client's top-level windows; what lies inside them is read by win32-probe, a Windows program
# beside the client. The test sets wine (the Wine loader), client and probe, and SetUpApp puts
# tolvex-client.exe, win32-probe.exe and the probe's caption meter in $tmp/app.

# The main window asks for "新細明體", which Wine renders once it names a font that is there.
# Wine's desktop font (the dialogs, the menus, the About window) has no Chinese letters; Windows
# links its desktop fonts to a Chinese one, and so does this prefix (Wine then draws the Latin
# letters from the linked font too). SetUpPrefix [fallback]: with fallback, as a Windows without
# the form's font has it, a taller CJK font stands in for both, installed into the prefix.
SetUpPrefix() {
  local name='AR PL UMing TW' file=uming.ttc
  if [ "${1:-}" = fallback ]; then
    name='Noto Sans CJK TC' file=NotoSansCJK-Regular.ttc
    cp "/usr/share/fonts/opentype/noto/$file" "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
  "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 新細明體 /t REG_SZ \
    /d "$name" /f >/dev/null 2>&1
  "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v Tahoma /t REG_MULTI_SZ /d "$file,$name" /f >/dev/null 2>&1
}
# The program alone in a folder, the probe and its caption meter beside it.
SetUpApp() {
  mkdir "$tmp/app"
  cp "$client" "$tmp/app/tolvex-client.exe"
  cp "$probe" "$tmp/app/win32-probe.exe"
  cp "$(dirname "$probe")/win32-caption-hook.dll" "$tmp/app/"
}

# Wine's drive Z: is the root of the file system.
WindowsPath() { printf 'Z:%s' "${1//\//\\}"; }

# The probe's facts, one KEY=VALUE a line; Wine's console ends lines with CR LF.
Probe() { "$wine" "$tmp/app/win32-probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
# Fact KEY FACTS: the value of KEY in the probe's output FACTS.
Fact() { sed -n "s/^$1=//p" <<<"$2"; }
MainFacts() { Probe window Tfmmain; }
Control() { Probe controls | grep "^$1 "; }
# Prints the text a control shows (fields 9 on of the probe's line).
ControlText() { Control "$1" | cut -d' ' -f9-; }
# Prints "SHOWN ENABLED TICKED" of a control, each 1 or 0.
ControlState() { Control "$1" | cut -d' ' -f6-8; }
ClickControl() {
  local x y w h
  read -r _ x y w h _ < <(Control "$1")
  ClickAt $((x + ${2:-w / 2})) $((y + h / 2))
}
# Empties the field NAME by keyboard, as a user would.
ClearField() {
  ClickControl "$1"
  xdotool key --delay 30 End shift+Home BackSpace
}
DialogOpen() { Probe dialog >/dev/null; }
MainShown() { [ "$(Fact visible "$(MainFacts)")" = 1 ]; }
MainHidden() { [ "$(Fact visible "$(MainFacts)")" = 0 ]; }
MainActive() { [ "$(Fact active "$(MainFacts)")" = 1 ]; }
StatusIs() { [ "$(ControlText StaticText5)" = "$1" ]; }

# Expects the message dialog with TITLE, TEXT (CR and LF as \r and \n) and BUTTONS ("*" marks
# the default), takes a screenshot named SHOT of it and answers it with KEY.
AnswerDialog() {
  local title=$1 text=$2 buttons=$3 shot=$4 key=$5 facts
  WaitUntil "a message dialog opens" DialogOpen
  facts=$(Probe dialog)
  [ "$(Fact title "$facts")" = "$title" ] || Fail "the dialog's title: $(Fact title "$facts")"
  [ "$(Fact text "$facts")" = "$text" ] || Fail "the dialog's text: $(Fact text "$facts")"
  [ "$(Fact buttons "$facts")" = "$buttons" ] || Fail "the buttons: $(Fact buttons "$facts")"
  # Wine maps the dialog's X window a little after the dialog exists.
  WaitUntil "the dialog is on the screen" DialogWindow "$title"
  sleep 0.3
  Shot "$shot" "$(FrameCrop "$(DialogWindow "$title")")"
  xdotool key "$key"
  WaitUntil "the dialog closes" Not DialogOpen
}

# Prints the X window of the visible message dialog titled TITLE; fails while there is none.
DialogWindow() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "$main" | head -1 | grep .
}
# The client's X windows (Wine names their class after the executable).
ClientWindows() { xdotool search --onlyvisible --classname tolvex-client.exe 2>/dev/null || true; }
# Prints the client's open popup menu: a window that bypasses the window manager.
FindMenu() {
  local w
  for w in $(ClientWindows); do
    xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && { echo "$w"; return 0; }
  done
  return 1
}
# The tray icon: the window of Wine's desktop process (explorer.exe), not of the client, that
# the tray host has embedded.
TrayIcon() {
  local t w
  for t in $(xdotool search --class trayer); do
    for w in $(xwininfo -tree -id "$t" | awk '/"explorer.exe"/ {print $1}'); do
      Viewable "$w" && { echo "$w"; return 0; }
    done
  done
  return 1
}
# Opens the menu bar's one entry, at the top left of the main window's inside.
OpenMainMenu() {
  local x y
  read -r x y _ _ < <(Geometry "$main")
  ClickAt $((x + 20)) $((y + 8))
}

LaunchClient() {
  (cd "$tmp/app" && exec "$wine" ./tolvex-client.exe) \
    >"$tmp/client.log" 2>&1 &
  clientPid=$!
  pids+=("$clientPid")
  clientMayEnd=
}
StartClient() {
  LaunchClient
  WaitUntil "the main window is shown" xdotool search --onlyvisible --name '^Tolvex Client$'
  main=$(xdotool search --onlyvisible --name '^Tolvex Client$' | head -1)
}
