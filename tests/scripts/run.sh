#!/usr/bin/env bash
# Runs one scenario through the driver and compares what it prints with the
# expected output.
#   run.sh DRIVER NAME.script
# Beside NAME.script: NAME.expected (required); NAME.ini, copied in as the
# settings file before the run; NAME.restart.script, run next against the same
# settings, as a second start of the program, its output following the first's.
# NAME.readonly: the settings file is made read-only before the run.
# A first line "# driver: ARGS" passes ARGS to the driver. The settings
# folder's path prints as $XDG_CONFIG_HOME. When NAME.expected has a line
# "--- tallyvo.ini", the settings file follows it, without its CRs.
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
[ -f "$base.readonly" ] && chmod a-w "$XDG_CONFIG_HOME/tallyvo.ini"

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
  if [ -f "$expected" ] && grep -qx -- '--- tallyvo.ini' "$expected"; then
    echo '--- tallyvo.ini'
    tr -d '\r' < "$XDG_CONFIG_HOME/tallyvo.ini"
  fi
} 2> "$dir/stderr" | sed "s|$XDG_CONFIG_HOME|\$XDG_CONFIG_HOME|g" > "$dir/actual" || true

# UPDATE=1 writes what the driver printed as the expected output.
if [ -n "${UPDATE:-}" ]; then
  cp "$dir/actual" "$expected"
  exit 0
fi
if ! diff -u "$expected" "$dir/actual"; then
  echo "--- driver's standard error:"
  cat "$dir/stderr"
  exit 1
fi
