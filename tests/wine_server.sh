#!/bin/sh
# One Wine server for the whole test run, so that each start of a Windows
# program takes a few hundredths of a second rather than seconds.
#   wine_server.sh start   makes the prefix (WINEPREFIX) on the first run and
#                          starts the server; it goes by itself a minute after
#                          its last program, should `stop` never come
#   wine_server.sh stop
set -eu
case "$1" in
  start)
    mkdir -p "$WINEPREFIX"
    # The server and the prefix's own programs that wineboot starts stay on;
    # they must not hold this test's output open, or the run waits for them.
    # A server already running for the prefix (a run just before) serves as well.
    wineserver -p60 </dev/null >/dev/null 2>&1 || true
    # The first start of a prefix sets it up (some seconds); later ones find it ready.
    wineboot -i </dev/null >"$WINEPREFIX/wineboot.log" 2>&1
    cat "$WINEPREFIX/wineboot.log"
    ;;
  stop)
    wineserver -k || true
    ;;
esac
