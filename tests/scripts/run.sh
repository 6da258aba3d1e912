#!/usr/bin/env bash
# Runs one scenario through the driver and compares what it prints with the
# expected output.
#   run.sh DRIVER NAME.script
# Beside NAME.script: NAME.expected (required); NAME.ini, copied in as the
# settings file before the run; NAME.restart.script, run next against the same
# settings, as a second start of the program, its output following the first's.
# A first line "# driver: ARGS" passes ARGS to the driver.
set -euo pipefail
driver=$1
script=$2
base=${script%.script}
expected=$base.expected

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export XDG_CONFIG_HOME=$dir/config
mkdir -p "$XDG_CONFIG_HOME"
[ -f "$base.ini" ] && cp "$base.ini" "$XDG_CONFIG_HOME/tallyvo.ini"

run_one() {
  local args=()
  read -r first < "$1" || true
  case "$first" in
    "# driver: "*) read -r -a args <<< "${first#\# driver: }" ;;
  esac
  "$driver" "${args[@]}" "$1"
}

{
  run_one "$script"
  [ -f "$base.restart.script" ] && run_one "$base.restart.script"
} > "$dir/actual" 2> "$dir/stderr" || true

if ! diff -u "$expected" "$dir/actual"; then
  echo "--- driver's standard error:"
  cat "$dir/stderr"
  exit 1
fi
