#!/usr/bin/env bash
# The README's commands, checked without a display and without building anything:
#   demo-scripts SOURCE  each demo script of a program, with the build and the programs replaced by
#                        stand-ins that write down how they were called: without a desktop it refuses
#                        before building; with one it builds its program, the report control where
#                        the program hosts it, shopdb and libshopsql, lays out the demo shop and
#                        starts the program in its folder of the shop.
#   readme SOURCE SHOPDB COMREG LIBVORLYN LIBSHOPSQL LOADABLE
#                        every command of the README's command blocks: the demo scripts are those of
#                        the first check, the others run for real on this build's programs (shopdb,
#                        the demo shop's script, comreg, the sqlite3 shell with libshopsql), so that
#                        the README cannot name a command that does not work.
set -uo pipefail
mode=$1
source_root=$2
failed=0
passed=0
fail() {
  echo "FAIL $*"
  failed=$((failed + 1))
}
pass() { passed=$((passed + 1)); }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# A copy of the project's scripts in a root of its own, with stand-ins for the set-up and cmake.
make_root() {
  rm -rf "$root/shop"
  mkdir -p "$root/shop/scripts" "$root/shop/build" "$root/bin"
  cp "$source_root"/scripts/* "$root/shop/scripts/" 2>/dev/null
  printf '#!/bin/sh\necho "setup" >>"%s/calls.log"\n' "$root" >"$root/shop/scripts/setup"
  printf '#!/bin/sh\necho "cmake $*" >>"%s/calls.log"\n' "$root" >"$root/bin/cmake"
  chmod +x "$root/shop/scripts/setup" "$root/bin/cmake"
  : >"$root/calls.log"
}

# A stand-in program at build/PATH that writes down its folder, its share root, its printer and its
# arguments.
stand_in() {
  mkdir -p "$root/shop/build/$(dirname "$1")"
  cat >"$root/shop/build/$1" <<STAND_IN
#!/bin/sh
echo "started $1 dir=\${SHOP_PROGRAM_DIR:-} share=\${SHOP_SHARE_ROOT:-} prn=\${SHOP_PRN:-} args=\$*" >>"$root/calls.log"
STAND_IN
  chmod +x "$root/shop/build/$1"
}

# shopdb's stand-in lays out the folders of a demo shop of two tills.
fake_shopdb() {
  mkdir -p "$root/shop/build/tools/shopdb"
  cat >"$root/shop/build/tools/shopdb/shopdb" <<'SHOPDB'
#!/bin/sh
echo "shopdb $*" >>"$CALLS"
[ "$2" = "--templates" ] && exit 0
for f in data lumora till01 till02; do mkdir -p "$1/$f" && touch "$1/$f/Mis"; done
SHOPDB
  chmod +x "$root/shop/build/tools/shopdb/shopdb"
}

# The demo scripts of the programs: script, its argument, the program, its folder, the targets it
# builds, and whether it registers the report control.
demo_scripts=(
  "demo||management/lumora|demo/lumora|lumora shopdb vorlyn comreg|yes"
  "demo-till||cashier/tillora|demo/till01|tillora shopdb|no"
  "demo-till|2|cashier/tillora|demo/till02|tillora shopdb|no"
  "demo-setvane||settings/setvane|demo/till01|setvane shopdb|no"
  "demo-ledgeron||designer/ledgeron|demo/lumora|ledgeron shopdb vorlyn comreg|yes"
)

check_demo_script() { # one entry of demo_scripts
  local script arg program folder targets registers
  IFS='|' read -r script arg program folder targets registers <<<"$1"
  local name="scripts/$script${arg:+ $arg}"
  make_root
  fake_shopdb
  stand_in "$program"
  stand_in platform/com/comreg
  export CALLS="$root/calls.log"
  local out status
  out=$(cd "$root/shop" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$root/bin:$PATH" \
    bash "scripts/$script" $arg 2>&1)
  status=$?
  if [ $status -eq 0 ] || [[ "$out" != *"needs a desktop"* ]] || [ -s "$root/calls.log" ]; then
    fail "$name without a desktop: exit $status, said: $out; called: $(cat "$root/calls.log")"
  else
    pass
  fi

  out=$(cd "$root/shop" && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:99 PATH="$root/bin:$PATH" \
    bash "scripts/$script" $arg 2>&1)
  status=$?
  local calls
  calls=$(cat "$root/calls.log")
  local problems=()
  [ $status -eq 0 ] || problems+=("exit $status")
  grep -qx "setup" <<<"$calls" || problems+=("no set-up")
  local t built
  built=$(grep '^cmake --build build --target' <<<"$calls" | sed 's/--parallel.*//' | tr ' ' '\n' | sort -u)
  for t in $targets shopsql; do
    grep -qx "$t" <<<"$built" || problems+=("target $t not built")
  done
  local registered
  registered=$(grep -c "^started platform/com/comreg .*args=$root/shop/build/reportcontrol/control/libvorlyn.so$" <<<"$calls")
  if [ "$registers" = yes ] && [ "$registered" -ne 1 ]; then problems+=("the report control not registered"); fi
  if [ "$registers" = no ] && [ "$registered" -ne 0 ]; then problems+=("the report control registered"); fi
  grep -qx "shopdb demo --tills 2 --demo --share-root ." <<<"$calls" || problems+=("no demo shop laid out")
  local started
  started=$(grep "^started $program " <<<"$calls")
  # The demo's sites are shares under the project's folder.
  [[ "$started" == "started $program dir=$root/shop/$folder share=$root/shop "* ]] || problems+=("started as: ${started:-nothing}")
  if [ "$program" = cashier/tillora ] || [ "$program" = settings/setvane ]; then
    [[ "$started" == *"prn=$root/shop/$folder/printer.txt "* ]] || problems+=("printer file: $started")
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    fail "$name with a desktop: $(IFS=';'; echo "${problems[*]}"); said: $out"
  else
    pass
  fi
}

run_readme() {
  local shopdb=$3 comreg=$4 libvorlyn=$5 libshopsql=$6 loadable=$7
  make_root
  mkdir -p "$root/shop/build/tools/shopdb" "$root/shop/build/platform/com" "$root/shop/build/platform/db" \
    "$root/shop/build/reportcontrol/control"
  ln -s "$shopdb" "$root/shop/build/tools/shopdb/shopdb"
  ln -s "$comreg" "$root/shop/build/platform/com/comreg"
  ln -s "$libvorlyn" "$root/shop/build/reportcontrol/control/libvorlyn.so"
  ln -s "$libshopsql" "$root/shop/build/platform/db/libshopsql.so"
  export SHOP_COM_REGISTRY="$root/registry.json"
  unset SHOP_OPERATOR_PASSWORD

  # The commands are the lines of the README's command blocks (indented by four blanks).
  local commands
  commands=$(grep -E '^    (scripts/|build/|sqlite3 )' "$source_root/README.md" | sed 's/^    //')
  [ -n "$commands" ] || fail "the README names no command"
  local known_demo=" scripts/demo scripts/demo-till scripts/demo-setvane scripts/demo-ledgeron "
  local line
  # The demo shop's own script first: the shell's command reads the shop it lays out. Its sites'
  # addresses are the shares under the project's folder that a site's 30 columns hold.
  if grep -qx "scripts/demo-shop" <<<"$commands"; then
    local out addresses
    out=$(cd "$root/shop" && PATH="$root/bin:$PATH" bash scripts/demo-shop 2>&1) \
      && [ -f "$root/shop/demo/data/Mis" ] && [ -f "$root/shop/demo/till02/Misb" ] \
      && pass || fail "scripts/demo-shop: $out"
    addresses=$(sqlite3 "$root/shop/demo/data/Mis" "select 网络地址 from 网络站点 order by 编码" 2>&1)
    [ "$addresses" = "$(printf '%s\n' '\\demo\lumora' '\\demo\till01' '\\demo\till02')" ] \
      && pass || fail "the demo shop's site addresses: $addresses"
  fi
  while IFS= read -r line; do
    local word=${line%% *}
    case "$word" in
    scripts/demo-shop) ;;
    scripts/test | scripts/setup | scripts/test-sanitizers)
      # They install, build and test everything: here only that they are there.
      [ -x "$source_root/$word" ] && pass || fail "$line: no such script" ;;
    scripts/*)
      if [[ "$known_demo" == *" $word "* ]] && [ -x "$source_root/$word" ]; then pass; else
        fail "$line: not among the demo scripts the demo-scripts check runs"
      fi ;;
    build/tools/shopdb/shopdb)
      # The synopsis, each option given (--demo, which the demo shop's script gives, aside): DIR a
      # new folder, N two tills, TEXT a password, ROOT the folder DIR lies in.
      local args
      args=$(sed -e 's/\[--demo\]//' -e 's/[][]//g' -e 's/\bDIR\b/synopsis/' -e 's/\bN\b/2/' -e 's/\bTEXT\b/pass-1/' -e 's/\bROOT\b/./' \
        -e 's/yyyy-mm-dd/2024-05-06/' <<<"${line#* }")
      local out
      out=$(cd "$root/shop" && build/tools/shopdb/shopdb $args 2>&1) \
        && [ -f "$root/shop/synopsis/till02/Misb" ] && pass || fail "$line (as shopdb $args): $out" ;;
    build/platform/com/comreg)
      local out
      out=$(cd "$root/shop" && eval "$line" 2>&1) && grep -q "libvorlyn.so" "$SHOP_COM_REGISTRY" \
        && pass || fail "$line: $out" ;;
    sqlite3)
      if [ "$loadable" != 1 ]; then
        pass # a module built with sanitizers does not load into the shell
      else
        local out
        out=$(cd "$root/shop" && eval "$line" <<<"pragma integrity_check; select count(*) > 0 from 统计类别总表;" 2>&1)
        [ "$out" = "$(printf 'ok\n1')" ] && pass || fail "$line: $out"
      fi ;;
    *) fail "$line: a command this check does not know; teach it the command" ;;
    esac
  done <<<"$commands"
}

case "$mode" in
demo-scripts)
  for entry in "${demo_scripts[@]}"; do check_demo_script "$entry"; done ;;
readme) run_readme "$@" ;;
*) echo "usage: $0 demo-scripts SOURCE | readme SOURCE SHOPDB COMREG LIBVORLYN LIBSHOPSQL LOADABLE"; exit 2 ;;
esac
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
