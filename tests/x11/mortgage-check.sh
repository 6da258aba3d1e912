# What a user expects of the settings file after a run, for the X11 and the
# Wayland tests.
#   ini_expect NAME INI KEY VALUE WHAT   returns 1, saying WHAT, unless the
#                                        file's line KEY is KEY=VALUE
#   mortgage_check NAME INI EXIT-CODE    Mem 1 holds the mortgage with the
#                                        payment solved, and F3 ended the
#                                        program with 0; returns 1 when not
ini_expect() {
  local name=$1 ini=$2 key=$3 want="$3=$4" what=$5 got
  # The file's lines end in CR LF.
  got=$(tr -d '\r' <"$ini" 2>/dev/null | grep "^$key=" || true)
  [ "$got" = "$want" ] && return 0
  echo "$name: $what" >&2
  echo "  want: $want" >&2
  echo "  got:  $got" >&2
  return 1
}

mortgage_check() {
  local name=$1 ini=$2 code=$3 fail=0
  local slot='360, 0.500000, 100000.000000, -599.550000, 0.000000'
  ini_expect "$name" "$ini" mem1 "$slot" "the slot is wrong" || fail=1
  if [ "$code" -ne 0 ]; then
    echo "$name: the program ended with $code, not 0" >&2
    fail=1
  fi
  [ "$fail" -eq 0 ] && echo "$name: mem1=$slot; exit code 0"
  return "$fail"
}
