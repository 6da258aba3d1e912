#!/usr/bin/env bash
# A newcomer's first start: the time from a fresh clone to the window
# "Corvanta" with `bash scripts/run`, set-up, configuring and building
# included, under an X server of our own (Xvfb). The program is then ended
# with F3. Packages that are installed already are not installed again, so
# on a machine set up before this measures the configuring and the build.
#   bench/firstrun.sh [COMMIT]      (default: HEAD of this repository)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:-HEAD}
XS_NAME=firstrun
. "$repo/tests/x11/xsession.sh"
xs_begin

git clone -q --no-hardlinks "$repo" "$XS_WORK/clone"
git -C "$XS_WORK/clone" checkout -q --detach "$commit"
start=$(date +%s.%N)
(cd "$XS_WORK/clone" && exec bash scripts/run) >"$XS_WORK/program.log" 2>&1 &
XS_PROG_PID=$!
XS_WIN=$(timeout 1800 xdotool search --sync --onlyvisible --name '^Corvanta$' | head -n1) || true
end=$(date +%s.%N)
[ -n "$XS_WIN" ] || { tail -n 30 "$XS_WORK/program.log" >&2; xs_die "the window never showed"; }
timeout 10 xdotool windowfocus --sync "$XS_WIN" || true
xs_quit
printf 'firstrun: %s: %.1f s from a fresh clone to the window (exit code %d)\n' \
  "$(git -C "$repo" rev-parse --short "$commit")" "$(awk "BEGIN { print $end - $start }")" "$XS_CODE"
