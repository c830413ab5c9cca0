#!/usr/bin/env bash
# A target compiles its files in batches, each batch as one source (cmake/Precompiled.cmake): a file's
# call to a function of its own could then find another file's function of that name, and take it
# where its arguments fit that one better. Fails, naming them, when two files of one target define a
# file-scope function of one name. (Types, constants and functions of one signature are the
# compiler's to refuse.)
set -euo pipefail
build=$1
here=$(dirname "$0")
found=0
while IFS= read -r unity; do
  target=$(basename "$(dirname "$unity")" .dir)
  mapfile -t sources < <(grep -ho '#include "[^"]*"' "$unity"/*.cxx | sed 's/^#include "//; s/"$//')
  [ ${#sources[@]} -gt 1 ] || continue
  shared=$(awk -f "$here/file-functions.awk" "${sources[@]}" | sort |
    awk '$1 == name { if (!shown) printf "%s: %s defined in %s", target, name, file; printf " and %s", $2; shown = 1; next }
         { if (shown) print ""; name = $1; file = $2; shown = 0 }
         END { if (shown) print "" }' target="$target")
  if [ -n "$shared" ]; then
    echo "$shared"
    found=1
  fi
done < <(find "$build" -type d -name Unity -path '*/CMakeFiles/*' -not -path "$build/tests/fuzz/*" | sort)
[ $found -eq 0 ] || echo "give each of them a name of its own, or share one in a header of the target" >&2
exit $found
