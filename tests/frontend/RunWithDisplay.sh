#!/usr/bin/env bash
# Runs a command on a private Xvfb display (Mesa's software renderer draws into it).
# Xvfb picks a free display number itself (-displayfd), so any number of these can run side by
# side, which `xvfb-run -a` cannot promise: two of them may choose the same number.
set -euo pipefail
fifo=$(mktemp -u "${TMPDIR:-/tmp}/seam-display.XXXXXX")
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 2048x2048x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 20 display <"$fifo" || { echo "RunWithDisplay: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
export LIBGL_ALWAYS_SOFTWARE=1
"$@"
