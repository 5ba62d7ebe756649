#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset: clang with -fsanitize=fuzzer,address,undefined) and runs
# each for SECONDS (default 60), FUZZ_JOBS at a time (default 4). Each target keeps its corpus in
# build/fuzz/corpus/<target> (seeded from the shipped content and fuzz/seeds), its log in
# build/fuzz/logs/<target>.log and any crashing input in build/fuzz/crashes/<target>/. Prints, per target,
# the inputs run and the coverage reached; exits 1 when any target crashed.
#   scripts/fuzz.sh 600                       every target for ten minutes
#   FUZZ_TARGETS="fuzz_save" scripts/fuzz.sh  one target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${FUZZ_JOBS:-4}"
all_targets="fuzz_content_game fuzz_content_levels fuzz_content_hud fuzz_content_park fuzz_input_script fuzz_save"
read -r -a targets <<<"${FUZZ_TARGETS:-$all_targets}"

bash scripts/setup.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"

out=build/fuzz
mkdir -p "$out/corpus" "$out/logs" "$out/crashes"

seed() {  # seed <target> <corpus dir>: the first run of a target starts from these files
  local target="$1" corpus="$2"
  [ -n "$(ls -A "$corpus" 2>/dev/null)" ] && return 0
  case "$target" in
    fuzz_content_park) cp content/park.json fuzz/small-park.json "$corpus"/ ;;
    fuzz_content_*)    cp "content/${target#fuzz_content_}.json" "$corpus"/ ;;
    fuzz_input_script) cp fuzz/seeds/input_script/* "$corpus"/ ;;
    fuzz_save)         cp fuzz/seeds/save/* "$corpus"/ ;;
  esac
}

run() {  # run <target>
  local target="$1" corpus="$out/corpus/$1"
  mkdir -p "$corpus" "$out/crashes/$target"
  seed "$target" "$corpus"
  local dict=()
  case "$target" in fuzz_content_*) dict=(-dict=fuzz/content.dict) ;; esac
  # Quieter and faster: no allocation stacks kept (a crash still shows where it happened).
  ASAN_OPTIONS="malloc_context_size=0:${ASAN_OPTIONS:-}" \
    "$out/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    "${dict[@]}" -artifact_prefix="$out/crashes/$target/" "$corpus" >"$out/logs/$target.log" 2>&1
}

echo "fuzz: ${#targets[@]} target(s), ${seconds} s each, ${jobs} at a time"
pids=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run "$target" &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || true
done

printf '%-22s %12s %10s %8s %s\n' target inputs coverage corpus result
for target in "${targets[@]}"; do
  log="$out/logs/$target.log"
  execs="$(grep -a 'stat::number_of_executed_units' "$log" | awk '{print $2}' | tail -1)"
  cov="$(grep -aoE 'cov: [0-9]+' "$log" | tail -1 | awk '{print $2}')"
  corpus="$(ls "$out/corpus/$target" | wc -l)"
  crashes="$(ls "$out/crashes/$target" 2>/dev/null | wc -l)"
  result=ok
  if [ "$crashes" -gt 0 ] || grep -aq 'ERROR: libFuzzer\|ERROR: AddressSanitizer\|runtime error' "$log"; then
    result="CRASH (see $log and $out/crashes/$target/)"
    failed=1
  fi
  printf '%-22s %12s %10s %8s %s\n' "$target" "${execs:-?}" "${cov:-?}" "$corpus" "$result"
done
exit "$failed"
