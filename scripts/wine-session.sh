#!/usr/bin/env bash
# One Wine session for a whole run: a project-private 32-bit prefix, its own
# Xvfb display chosen free at run time, and one persistent wineserver so that
# each Wine process starts in a fraction of a second.
#
#   wine-session.sh start STATE_DIR   set up (prefix made once) and start
#   wine-session.sh stop  STATE_DIR   end exactly the processes start began
#   wine-session.sh env   STATE_DIR   print the environment (for `source`)
#
# STATE_DIR holds the prefix and session.env; it lives under the build folder.
set -euo pipefail

cmd=${1:?usage: wine-session.sh start|stop|env STATE_DIR}
state=$(mkdir -p "${2:?STATE_DIR missing}" && cd "$2" && pwd)
envfile="$state/session.env"

# The wineserver's socket for this prefix: named after the prefix folder's
# device and inode numbers, in hexadecimal.
server_socket() {
  local dev ino
  read -r dev ino < <(stat -c '%d %i' "$WINEPREFIX")
  printf '/tmp/.wine-%s/server-%x-%x/socket' "$(id -u)" "$dev" "$ino"
}

alive() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }

session_alive() {
  [ -f "$envfile" ] || return 1
  # shellcheck disable=SC1090
  ( . "$envfile"; alive "$QUIL_XVFB_PID" && alive "$QUIL_WINESERVER_PID" )
}

start_xvfb() {
  local fdfile="$state/display.txt"
  rm -f "$fdfile"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" >"$state/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    alive "$XVFB_PID" || { cat "$state/xvfb.log" >&2; echo "Xvfb failed to start" >&2; exit 1; }
    sleep 0.1
  done
  [ -s "$fdfile" ] || { echo "Xvfb gave no display number" >&2; kill "$XVFB_PID"; exit 1; }
  DISPLAY_NUM=$(head -n1 "$fdfile" | tr -d '[:space:]')
}

make_prefix() {
  # wineboot creates the prefix once (about 10 s); later runs reuse it.
  [ -f "$WINEPREFIX/.quil-ready" ] && return 0
  rm -rf "$WINEPREFIX"
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >"$state/wineboot.log" 2>&1
  # Without a window manager every hide or destroy of a top-level window
  # costs about 2 s unless Wine manages the frames itself.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  # The usual faces mapped onto Liberation.
  for pair in "Arial=Liberation Sans" "Times New Roman=Liberation Serif" "Courier New=Liberation Mono"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" /d "${pair#*=}" /f >/dev/null 2>&1
  done
  wineserver -w
  touch "$WINEPREFIX/.quil-ready"
}

# Fonts Debian ships for Wine, copied on every start so that a prefix made
# before they were installed gets them too (files already there are kept).
install_fonts() {
  if [ -d /usr/share/wine/fonts ] && [ -d "$WINEPREFIX/drive_c/windows/Fonts" ]; then
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
}

case "$cmd" in
  start)
    if session_alive; then exit 0; fi
    export WINEPREFIX="$state/prefix" WINEARCH=win32 WINEDEBUG=-all
    start_xvfb
    export DISPLAY=":$DISPLAY_NUM"
    make_prefix
    install_fonts
    wineserver -f -p >"$state/wineserver.log" 2>&1 &
    WS_PID=$!
    # Wait until the server answers, so the first Wine process does not
    # race it and start a second one.
    for _ in $(seq 1 50); do
      [ -S "$(server_socket)" ] && break
      sleep 0.1
    done
    # Start Wine's own background processes (services, device drivers) now,
    # detached from the caller's output: started later by a test program they
    # would inherit its output pipe and keep the test runner waiting.
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    cat >"$envfile" <<EOT
export WINEPREFIX='$WINEPREFIX'
export WINEARCH=win32
export WINEDEBUG=-all
# A crashing program ends at once instead of waiting in Wine's debugger.
export WINEDLLOVERRIDES='winedbg.exe=d'
export DISPLAY=':$DISPLAY_NUM'
QUIL_XVFB_PID=$XVFB_PID
QUIL_WINESERVER_PID=$WS_PID
EOT
    ;;
  stop)
    [ -f "$envfile" ] || exit 0
    # shellcheck disable=SC1090
    . "$envfile"
    if alive "$QUIL_WINESERVER_PID"; then
      wineserver -k 2>/dev/null || true      # ends this prefix's Wine processes
      kill "$QUIL_WINESERVER_PID" 2>/dev/null || true
    fi
    alive "$QUIL_XVFB_PID" && kill "$QUIL_XVFB_PID" 2>/dev/null || true
    rm -f "$envfile"
    ;;
  env)
    session_alive || { echo "no Wine session in $state" >&2; exit 1; }
    cat "$envfile"
    ;;
  *) echo "unknown command $cmd" >&2; exit 2 ;;
esac
