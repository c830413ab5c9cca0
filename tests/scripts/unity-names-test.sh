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
# Starting a process is slow on some machines: the whole check is a few processes, not a few a target.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# check MAP: prints what breaks the rule; MAP holds "target source" lines.
check() {
  local map=$1
  mapfile -t sources < <(awk '{ print $2 }' "$map" | sort -u)
  [ ${#sources[@]} -gt 0 ] || return 0
  awk -f "$here/file-functions.awk" "${sources[@]}" | awk '
    FNR == NR { targets[$2] = targets[$2] " " $1; next }
    {
      n = split(targets[$2], of, " ")
      for (i = 1; i <= n; i++) {
        key = of[i] " " $1
        if (key in first) { if (!(key in more)) order[++keys] = key; more[key] = more[key] " and " $2 }
        else first[key] = $2
      }
      if ($4 == 1 && $3 != "type") {
        m = split($2, p, "/"); base = p[m]; sub(/\.[a-z]+$/, "", base)
        short = $1; sub(/.*::/, "", short)
        if (index(short, base) == 1 && substr(short, length(base) + 1, 1) ~ /[A-Z0-9_]/)
          for (i = 1; i <= n; i++) prefixed[++prefixes] = of[i] ": " $1 " in " $2 " bears its file'"'"'s name: put it in a namespace of the file"
      }
    }
    END {
      for (k = 1; k <= keys; k++) { split(order[k], tn, " "); print tn[1] ": " tn[2] " defined in " first[order[k]] more[order[k]] }
      for (k = 1; k <= prefixes; k++) print prefixed[k]
    }' "$map" -
}

map=$(mktemp)
trap 'rm -f "$map"' EXIT
if [ "${1:-}" = "--fixture" ]; then
  for source in "$2"/*.cpp; do echo "fixture ./${source##*/}"; done >"$map"
  diff <(cd "$2" && check "$map" | LC_ALL=C sort) "$2/expected"
  exit
fi

# Each batch file includes its target's sources; a target of one source has nothing to clash with.
find "$1" -path "$1/tests/fuzz" -prune -o -path '*/CMakeFiles/*.dir/Unity/*.cxx' -print0 | xargs -0 -r grep -o '#include "[^"]*"' |
  sed -E 's|^.*/CMakeFiles/([^/]*)\.dir/Unity/[^:]*:#include "(.*)"$|\1 \2|' |
  awk '{ count[$1]++; line[NR] = $0; target[NR] = $1 } END { for (i = 1; i <= NR; i++) if (count[target[i]] > 1) print line[i] }' >"$map"
broken=$(check "$map" | LC_ALL=C sort)
[ -z "$broken" ] && exit 0
echo "$broken"
echo "share each name of two files in a header of the target; give a file's own names a namespace of the file" >&2
exit 1
