#!/usr/bin/env bash
# A target compiles its files in batches, each batch as one source (cmake/Precompiled.cmake), so the
# files of a target share one file scope. The rule that keeps them apart: a name two files need is
# declared once in a header of the target; a name of one file's own lives in a namespace of that
# file (named after it), never behind a prefix of the file's name. Fails, naming them, when
#  - two files of one target define one name at file scope: a function (a file's call could then
#    find the other file's function and take it where its arguments fit that one better), a constant
#    or variable, or a type (a batch that puts the two files together stops compiling when a file is
#    added to the target and the batches shift);
#  - a file-local name starts with the name of its file.
#   unity-names-test.sh BUILD          every target of the build
#   unity-names-test.sh --fixture DIR  DIR's sources as one target; the output must be DIR/expected
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# check TARGET SOURCE...: prints what breaks the rule in the target's sources.
check() {
  local target=$1
  shift
  awk -f "$here/file-functions.awk" "$@" | sort -k1,1 -s |
    awk '$1 == name { if (!shown) printf "%s: %s defined in %s", target, name, file; printf " and %s", $2; shown = 1; next }
         { if (shown) print ""; name = $1; file = $2; shown = 0 }
         END { if (shown) print "" }' target="$target"
  awk -f "$here/file-functions.awk" "$@" |
    awk '$4 == 1 && $3 != "type" { n = split($2, p, "/"); base = p[n]; sub(/\.[a-z]+$/, "", base)
                   short = $1; sub(/.*::/, "", short)
                   if (index(short, base) == 1 && substr(short, length(base) + 1, 1) ~ /[A-Z0-9_]/)
                     printf "%s: %s in %s bears its file'"'"'s name: put it in a namespace of the file\n", target, $1, $2 }' target="$target"
}

if [ "${1:-}" = "--fixture" ]; then
  dir=$2
  diff <(cd "$dir" && check fixture ./*.cpp) "$dir/expected"
  exit
fi

build=$1
found=0
while IFS= read -r unity; do
  target=$(basename "$(dirname "$unity")" .dir)
  mapfile -t sources < <(grep -ho '#include "[^"]*"' "$unity"/*.cxx | sed 's/^#include "//; s/"$//')
  [ ${#sources[@]} -gt 1 ] || continue
  broken=$(check "$target" "${sources[@]}")
  if [ -n "$broken" ]; then
    echo "$broken"
    found=1
  fi
done < <(find "$build" -type d -name Unity -path '*/CMakeFiles/*' -not -path "$build/tests/fuzz/*" | sort)
[ $found -eq 0 ] || echo "share each name of two files in a header of the target; give a file's own names a namespace of the file" >&2
exit $found
