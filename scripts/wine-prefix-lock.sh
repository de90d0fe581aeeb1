# wine-prefix-lock: sourced by the scripts that drive windows under wine (GUI tests, the
# run-control dialog). Each run holds its own prefix for its whole length: the wine server
# it ends at the end (and the one it finds at the start) would take every program of another
# run in the same prefix with it. A second run at the same time (another checkout or build
# folder) takes the next free prefix of a few, made on first use.
#   take_wine_prefix BASE   exports WINEPREFIX=BASE[-N] and holds its lock on fd 9; the
#                           caller's wine servers must not inherit fd 9 (9>&-).
take_wine_prefix() {
  local base=$1 n
  for n in "" -2 -3 -4 -5 -6 -7 -8 wait; do
    [ "$n" = wait ] && { n=""; exec 9>"$base.lock"; flock 9; break; }
    exec 9>"$base$n.lock"
    flock -n 9 && break
  done
  export WINEPREFIX=$base$n
}
