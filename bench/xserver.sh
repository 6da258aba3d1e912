# shellcheck shell=bash
# Sourced by the start-up benchmarks: an Xvfb of their own in a work folder
# of their own, and the settings and runtime folders inside it.
#   bench_xserver NAME   sets $work and DISPLAY; the work folder and the
#                        server go when the script ends
bench_xserver() {
  local name=$1
  work=$(mktemp -d "/tmp/tallyvo-$name-XXXXXX")
  xvfb_pid=
  trap 'if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
  # Xvfb picks a free display and writes its number once it accepts
  # clients; -noreset, so that a client leaving never turns the next away.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "$name.sh: could not start Xvfb" >&2; exit 1; }
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
}
