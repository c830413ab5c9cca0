#!/usr/bin/env bash
# The demo script's shop check, without a display or a build: a demo shop whose data folder was
# moved aside (as the README's offline steps do) is kept as it is, and so is a whole one; neither
# is laid out again.
set -uo pipefail
script="$1"
failed=0
check() { # name, expected text of the message
  local name="$1" expected="$2" out
  out=$(bash "$root/scripts/demo-shop" 2>&1)
  local status=$?
  if [ $status -ne 0 ] || [[ "$out" != *"$expected"* ]]; then
    echo "FAIL $name: exit $status, said: $out"
    failed=$((failed + 1))
  fi
}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/scripts" "$root/build" "$root/bin" "$root/demo/lumora" "$root/demo/till01" "$root/demo/data"
# Building is not the check's business: a cmake that does nothing, and no shopdb to lay a shop out.
printf '#!/bin/sh\nexit 0\n' >"$root/bin/cmake"
chmod +x "$root/bin/cmake"
export PATH="$root/bin:$PATH"
cp "$script" "$root/scripts/demo-shop"
touch "$root/demo/lumora/Config" "$root/demo/till01/Mis" "$root/demo/data/Mis"
check "a whole shop" "holds a shop already"
mv "$root/demo/data" "$root/demo/data.off"
check "the data folder moved aside" "without its data folder"
if [ -e "$root/demo/data" ] || [ ! -e "$root/demo/lumora/Config" ] || [ ! -e "$root/demo/till01/Mis" ]; then
  echo "FAIL the shop's folders changed"
  failed=$((failed + 1))
fi
echo "$((2 - failed)) passed, $failed failed"
[ $failed -eq 0 ]
