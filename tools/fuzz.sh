#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-fuzz/) and runs each one for a given time over its committed seed corpus
# fuzz/corpus/<target>. New inputs go to a scratch folder; a crash, a sanitizer report or a
# broken invariant stops the script with the input kept in build-fuzz/artefacts/.
# Usage: tools/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
#        (default 60 seconds; targets: ini definition stl bloc programme projet)
set -euo pipefail
cd "$(dirname "$0")/.."
secondes=${1:-60}
[ $# -gt 0 ] && shift
cibles=("$@")
[ ${#cibles[@]} -eq 0 ] && cibles=(ini definition stl bloc programme projet)
build=${HALVEX_BUILD_FUZZ:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVEX_FUZZ=ON \
  -DHALVEX_UI=OFF -DHALVEX_TESTS=OFF -DHALVEX_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target $(printf '%s_fuzz ' "${cibles[@]}")

mkdir -p "$build/artefacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
echec=0
for c in "${cibles[@]}"; do
  nouveaux=$(mktemp -d)
  journal="$build/artefacts/$c.log"
  if "$build/bin/${c}_fuzz" -max_total_time="$secondes" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
       -artifact_prefix="$build/artefacts/$c-" "$nouveaux" "fuzz/corpus/$c" >"$journal" 2>&1; then
    echo "fuzz $c : $(grep -a '^Done' "$journal" | tail -1 || true)"
  else
    echo "fuzz $c : ÉCHEC (voir $journal)" >&2
    tail -40 "$journal" >&2
    echec=1
  fi
  rm -rf "$nouveaux"
done
exit $echec
