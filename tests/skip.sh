# shellcheck shell=bash
# Sourced by the shell tests. skip WHO WHY: the test cannot run here (its
# compositor, bus or tool does not start) and says why, skipped (77); under
# CI (CI set, as .ci/run sets it) it fails instead, since a skip there would
# keep CI green with the test not run.
skip() {
  if [ -n "${CI:-}" ]; then
    echo "$1: $2; under CI every test must run" >&2
    exit 1
  fi
  echo "$1: skipped: $2"
  exit 77
}
