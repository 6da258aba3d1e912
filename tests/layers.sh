#!/usr/bin/env bash
# The floors of the house, as the linker sees them: no library calls into
# one above it. Each check names a library and the ones it must not use; a
# symbol the library needs that one of those defines is a call upwards.
#   layers.sh NAME=LIBRARY ...    (tvm, calc, settings, winsvc, winqt, app)
set -euo pipefail
declare -A lib
for arg in "$@"; do lib[${arg%%=*}]=${arg#*=}; done

defined() { nm -C --defined-only "${lib[$1]}" 2>/dev/null | awk '$2 ~ /^[TDBRVW]$/ { $1 = $2 = ""; print substr($0, 3) }'; }
needed() { nm -C -u "${lib[$1]}" 2>/dev/null | awk '{ $1 = ""; print substr($0, 2) }'; }

fail=0
check() {
  local lower=$1 upper
  shift
  for upper in "$@"; do
    local up
    up=$(comm -12 <(needed "$lower" | sort -u) <(defined "$upper" | sort -u))
    if [ -n "$up" ]; then
      echo "layers: $lower calls into $upper:" >&2
      echo "$up" | sed 's/^/  /' >&2
      fail=1
    fi
  done
}

check tvm calc settings winsvc winqt app
check calc settings winqt app
check settings winqt app
# The Windows-style services and their Qt side know nothing of the calculator.
check winsvc tvm calc settings app
check winqt tvm calc settings app
[ "$fail" -eq 0 ] && echo "layers: every library calls only downwards"
exit "$fail"
