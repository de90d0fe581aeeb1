# wine-prefix-lock: sourced by the scripts that drive windows under wine (GUI tests, the
# run-control dialog). Each run holds its own prefix for its whole length: the wine server
# it ends at the end (and the one it finds at the start) would take every program of another
# run in the same prefix with it. A second run at the same time (another checkout or build
# folder, another area of the GUI tests) takes the next free prefix of a few, made on first
# use; when all are held, it waits for the first one freed.
#   take_wine_prefix BASE   exports WINEPREFIX=BASE[-N] and holds its lock on fd 9; the
#                           caller's wine servers must not inherit fd 9 (9>&-).
#   copy_wine_prefix TEMPLATE   makes the held $WINEPREFIX a copy of TEMPLATE, a prefix made
#                           once by wineboot (under its own lock) and never run: a copy takes
#                           seconds where wineboot takes half a minute of CPU. Needs $WINE64
#                           and $WINESERVER.
take_wine_prefix() {
  local base=$1 n
  while :; do
    for n in "" -2 -3 -4 -5 -6 -7 -8; do
      exec 9>"$base$n.lock"
      if flock -n 9; then
        export WINEPREFIX=$base$n
        return 0
      fi
    done
    exec 9>&-
    sleep 1
  done
}

copy_wine_prefix() {
  local template=$1
  (
    flock 8
    if [ ! -f "$template/.made" ]; then
      rm -rf "$template"
      mkdir -p "$template"
      WINEPREFIX=$template "$WINE64" wineboot --init >/dev/null 2>&1 8>&- 9>&-
      WINEPREFIX=$template "$WINESERVER" -w 8>&- 9>&-
      [ -f "$template/system.reg" ] && touch "$template/.made"
    fi
  ) 8>"$template.lock" 9>&-
  [ -f "$template/.made" ] || return 1
  # Whole or not at all: a prefix is taken as made once its system.reg is there.
  rm -rf "$WINEPREFIX" "$WINEPREFIX.new"
  cp -a "$template" "$WINEPREFIX.new" && rm -f "$WINEPREFIX.new/.made" && mv "$WINEPREFIX.new" "$WINEPREFIX"
}
