#!/bin/sh
# Makes (setup) or removes (cleanup) a file that a Windows program cannot make
# for itself, in <dir>/unix-fixtures:
#   readonly.txt  a file even root cannot change (chattr +i): Wine runs as
#                 root here, so a read-only file mode alone would not keep it
#                 from writing
# What the machine does not allow is left out, and the tests that need it
# say they were skipped.
set -u
action=$1
dir=$2/unix-fixtures
undo() {
  [ -e "$dir/readonly.txt" ] && chattr -i "$dir/readonly.txt" 2>/dev/null
  rm -rf "$dir"
}
case $action in
  setup)
    undo
    mkdir -p "$dir"
    printf 'fixed contents\r\n' > "$dir/readonly.txt"
    chattr +i "$dir/readonly.txt" 2>/dev/null || rm -f "$dir/readonly.txt"
    ;;
  cleanup)
    undo
    ;;
esac
exit 0
