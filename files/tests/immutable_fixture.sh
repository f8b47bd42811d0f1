#!/bin/sh
# Makes (setup) or removes (cleanup) a file that even root cannot change, in
# <dir>/immutable: Wine runs as root here, so a read-only file mode alone
# would not keep it from writing. Without chattr support the folder is left
# out and the test that needs it says it was skipped.
set -u
action=$1
dir=$2/immutable
file=$dir/readonly.txt
case $action in
  setup)
    [ -e "$file" ] && chattr -i "$file" 2>/dev/null
    rm -rf "$dir"
    mkdir -p "$dir"
    printf 'fixed contents\r\n' > "$file"
    chattr +i "$file" 2>/dev/null || rm -rf "$dir"
    ;;
  cleanup)
    [ -e "$file" ] && chattr -i "$file" 2>/dev/null
    rm -rf "$dir"
    ;;
esac
exit 0
