# What a user expects after the mortgage of the X11 and the Wayland tests:
# Mem 1 holds it with the payment solved, and F3 ended the program with 0.
#   mortgage_check NAME INI EXIT-CODE    returns 1, saying why, when not
mortgage_check() {
  local name=$1 ini=$2 code=$3 fail=0 got
  local want='mem1=360, 0.500000, 100000.000000, -599.550000, 0.000000'
  # The file's lines end in CR LF.
  got=$(tr -d '\r' <"$ini" 2>/dev/null | grep '^mem1=' || true)
  if [ "$got" != "$want" ]; then
    echo "$name: the slot is wrong" >&2
    echo "  want: $want" >&2
    echo "  got:  $got" >&2
    fail=1
  fi
  if [ "$code" -ne 0 ]; then
    echo "$name: the program ended with $code, not 0" >&2
    fail=1
  fi
  [ "$fail" -eq 0 ] && echo "$name: $got; exit code 0"
  return "$fail"
}
