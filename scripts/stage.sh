# Sourced by the build and test scripts: `stage NAME COMMAND...` runs COMMAND and prints, when it ends,
# how long it took and the processor time (user and system) that it and its children used, so that a
# slow stage shows at once. Where SHOP_STAGE_LOG names a file, the line is added to it too (.ci/run
# sums them up).
stage() {
  local name=$1 start=$SECONDS rc=0 cpu0
  shift
  stage_children_cpu
  cpu0=$stage_cpu
  "$@" || rc=$?
  stage_children_cpu
  local line
  line=$(printf 'stage %-24s %6d s wall %7d s cpu%s' "$name" $((SECONDS - start)) \
    $(((stage_cpu - cpu0) / $(getconf CLK_TCK))) "$([ $rc -eq 0 ] || echo "  FAILED ($rc)")")
  echo "== $line" >&2
  [ -z "${SHOP_STAGE_LOG:-}" ] || echo "$line" >>"$SHOP_STAGE_LOG"
  return $rc
}

# Sets stage_cpu to the processor time, in clock ticks, of this shell's children that have ended.
stage_children_cpu() {
  local stat
  read -r stat </proc/$$/stat
  stat=${stat##*) } # the fields after the command's name
  local -a f
  read -r -a f <<<"$stat"
  stage_cpu=$((f[13] + f[14])) # cutime and cstime
}
