# The end-to-end driver's shell side, sourced by every test script that runs
# a packed application under Wine and watches it as a person would: through
# the trace file it writes, screenshots of the Xvfb display and real input
# from xdotool. The script sets `state` (the Wine state folder) and `e2e`
# (the folder of packed applications) before sourcing this; it gets the
# Wine environment, a temporary `$work` folder removed at exit, and the
# functions below. Checks never stop the script: `fail` counts, and
# `finish_checks` ends it with the verdict.

eval "$("$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-session.sh" env "$state")"

work=$(mktemp -d)
# Scripts that hold more (keys, helper processes) add their own steps with
# `at_exit`; the temporary folder goes last.
exit_steps=()
at_exit() { exit_steps+=("$1"); }
run_exit_steps() {
  local step
  for step in "${exit_steps[@]}"; do eval "$step" || true; done
  rm -rf "$work"
}
trap run_exit_steps EXIT

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The trace lines an application wrote into FOLDER/trace.log, one per line.
lines() { [ -f "$1/trace.log" ] && tr "\r" "\n" <"$1/trace.log" || true; }
count() { lines "$1" | wc -l; }

# Waits up to 10 s for a trace line matching the extended regular expression.
wait_for() {
  local folder=$1 pattern=$2
  for _ in $(seq 1 100); do
    lines "$folder" | grep -qE "$pattern" && return 0
    sleep 0.1
  done
  fail "no trace line matching \"$pattern\""
  return 1
}

expect_line() { lines "$1" | grep -qxE "$2" || fail "no trace line \"$2\""; }
expect_no_line() { ! lines "$1" | grep -qE "$2" || fail "unexpected trace line matching \"$2\""; }

# Runs $e2e/APP.exe in FOLDER with ARGS and waits for its trace line
# "origin X Y" (its window's client origin on the screen): click_at and
# pixel_at count from there. Sets app_pid, ox and oy.
start_app() {
  local app=$1 folder=$2
  shift 2
  mkdir -p "$folder"
  cp "$e2e/$app.exe" "$folder/"
  (cd "$folder" && exec wine "./$app.exe" "$@") &
  app_pid=$!
  wait_for "$folder" '^origin ' || return 1
  read -r _ ox oy < <(lines "$folder" | grep '^origin ' | head -n1)
}

# Waits up to 10 s for the application to end, and ends it if it does not.
finish_app() {
  for _ in $(seq 1 100); do
    kill -0 "$app_pid" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "the application did not end"
  kill "$app_pid" 2>/dev/null || true
}

click_at() {  # client coordinates
  xdotool mousemove $((ox + $1)) $((oy + $2)) click 1
  sleep 0.3
}

screenshot() { import -window root "$1"; }

pixel_at() {  # a screenshot and client coordinates
  convert "$1" -format "%[pixel:p{$((ox + $2)),$((oy + $3))}]" info:
}

expect_pixel() {  # screenshot, x, y, colour, what
  local got
  got=$(pixel_at "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5: pixel ($2,$3) is $got, not $4"
}

# True when the screenshot's rectangle (client coordinates) holds the colour.
region_has() {  # shot, x, y, width, height, colour as #RRGGBB
  convert "$1" -crop "$4x$5+$((ox + $2))+$((oy + $3))" +repage -unique-colors txt:- |
    grep -qi "$6"
}

# Compares the trace lines from line FIRST (counting from 1) on with a table
# of expected events, one per line of EXPECTED_FILE; an entry starting with
# "?" is optional (Wine versions differ there) and is skipped when the
# actual line does not match it. On a mismatch both columns are printed.
expect_events() {
  local folder=$1 first=$2 table=$3
  local -a actual expected
  mapfile -t actual < <(lines "$folder" | tail -n +"$first")
  mapfile -t expected <"$table"
  local a=0 e=0 ok=1 entry
  while [ "$e" -lt "${#expected[@]}" ]; do
    entry=${expected[$e]}
    if [ "${entry:0:1}" = "?" ]; then
      [ "$a" -lt "${#actual[@]}" ] && [ "${actual[$a]}" = "${entry:1}" ] && a=$((a + 1))
    elif [ "$a" -lt "${#actual[@]}" ] && [ "${actual[$a]}" = "$entry" ]; then
      a=$((a + 1))
    else
      ok=0
      break
    fi
    e=$((e + 1))
  done
  [ "$a" -eq "${#actual[@]}" ] || ok=0
  [ "$ok" -eq 1 ] && return 0
  fail "events of $folder differ from $table"
  local rows=${#expected[@]}
  [ "${#actual[@]}" -gt "$rows" ] && rows=${#actual[@]}
  printf '  %-40s %s\n' "expected" "actual"
  for ((i = 0; i < rows; ++i)); do
    printf '  %-40s %s\n' "${expected[$i]:-}" "${actual[$i]:-}"
  done
}

# Ends the script: on failure prints the trace of the last run ($run) and
# exits 1, otherwise says that NAME passed.
finish_checks() {
  if [ "$failures" -gt 0 ]; then
    echo "--- $failures failure(s); trace of the last run:"
    [ -n "${run:-}" ] && lines "$run"
    exit 1
  fi
  echo "$1: all checks passed"
}
