# output-special: shared helpers of the tables that put, at each output name of a program,
# what may stand there instead of a file (sourced, not a test itself; after sim-read.bash).
# KINDS: a link to a file elsewhere, a dangling link, a link to a FIFO, a FIFO, a socket, a
# device node made in the case's own folder (mknod, as root; left out where refused), a folder.
KINDS="link dangling linkfifo fifo socket device folder"

# make_sockets N: N sockets made at once in ./sockets (a Python start is slow), moved into
# place one by one by plant.
make_sockets() {
  mkdir sockets
  python3 -c 'import socket, sys
for i in range(1, int(sys.argv[1]) + 1): socket.socket(socket.AF_UNIX).bind("sockets/s%d" % i)' "$1" ||
    fail "no sockets made"
  SOCKETS=0
}

# plant KIND NAME: the thing of that kind at NAME (in a case folder beside ./sockets); 1 when
# it cannot be made here (a device node without the right to make one).
plant() {
  case $1 in
    link) mkdir -p keep && printf 'not a result: %s\n' "$2" >"keep/$2" && ln -s "keep/$2" "$2" ;;
    dangling) ln -s "nowhere/$2" "$2" ;;
    linkfifo) mkdir -p keep && mkfifo "keep/$2.fifo" && ln -s "keep/$2.fifo" "$2" ;;
    fifo) mkfifo "$2" ;;
    socket) SOCKETS=$((SOCKETS + 1)) && mv "../sockets/s$SOCKETS" "$2" ;;
    device) mknod "$2" c 1 3 2>/dev/null ;;
    folder) mkdir "$2" && echo inside >"$2/inside" ;;
  esac
}

# still KIND NAME: the special thing plant made is there as it was.
still() {
  case $1 in
    linkfifo) [ -L "$2" ] && [ -p "keep/$2.fifo" ] ;;
    fifo) [ -p "$2" ] && [ ! -L "$2" ] ;;
    socket) [ -S "$2" ] ;;
    device) [ -c "$2" ] ;;
    folder) [ -d "$2" ] && [ "$(cat "$2/inside")" = inside ] ;;
  esac
}

# earlier_kept CASE [SKIP]: every file of ../earlier (the earlier complete run's results,
# listed in RESULTS) byte-equal here, but SKIP.
earlier_kept() {
  local f
  for f in $RESULTS; do
    [ "$f" = "${2:-}" ] && continue
    cmp -s "../earlier/$f" "$f" || fail "$1: the earlier $f was changed or removed"
  done
}

# no_tmp CASE [PLANTED]: no work file "*.tmp" left (but the one the test planted).
no_tmp() {
  local f
  for f in ./*.tmp; do
    [ -e "$f" ] || [ -L "$f" ] || continue
    [ "$f" = "./${2:-}" ] || fail "$1: left $f"
  done
}

# check_link CASE KIND NAME STATUS WRITES: a link (to a file elsewhere, dangling) at NAME:
# the run ended whole, the link not written through, and NAME the run's own file when WRITES.
check_link() {
  [ "$4" = 0 ] || fail "$1: status $4"
  if [ "$2" = link ]; then
    [ "$(cat "keep/$3")" = "not a result: $3" ] || fail "$1: written through the link"
  else
    [ -e nowhere ] && fail "$1: the link's target was made"
  fi
  if [ "$5" = 1 ]; then [ -f "$3" ] && [ ! -L "$3" ] || fail "$1: $3 is not the run's own file"; fi
}

# check_refused CASE KIND NAME STATUS FILES...: the run refused before any work (status 2,
# "Not a regular file, not written: " naming NAME in one of FILES), the special thing left
# as it was and every earlier result byte-equal.
check_refused() {
  local what=$1 kind=$2 name=$3 st=$4
  shift 4
  still "$kind" "$name" || fail "$what: the $kind was not left as it was"
  [ "$st" = 2 ] || fail "$what: status $st, expected 2"
  grep -q "Not a regular file, not written: .*$name" "$@" 2>/dev/null || fail "$what: no refusal naming $name"
  earlier_kept "$what" "$name"
}

# special_table [-t] INPUT LOG NAMES...: for each kind and each name, a case folder holding the
# earlier run's files (../earlier) with the kind planted at the name; the program ($ENGINE)
# runs on INPUT under a 120 s limit (standard error in run.err; a bound for a run that waits on
# a FIFO for ever, far above the few seconds the longest run here takes on a busy machine) and is
# checked: a link as
# check_link (the name the run's own file when the earlier run left one, or when it is the
# run log "<base>.xlog"; never the lock "<base>.lock"), anything else as check_refused (the
# refusal looked for in run.err and LOG); no work file left. LOG is the run log of a program
# that passes a special thing at its name over for the numbered log "<base>-1.xlog" (the
# engine: status 0, the thing left as it was); "" for one without such a log (cfd-run refuses
# it like any other). -t runs the input test (INPUT -t), which writes no result: a link
# stays a link and a special thing is passed over the same way. n counts the runs (from 0,
# or on from the caller's count); skipped names a kind that could not be made here.
special_table() {
  local test=""
  [ "$1" = -t ] && test=-t && shift
  local input=$1 log=$2 base=${1%.*} kind name what st writes
  shift 2
  n=${n:-0}
  for kind in $KINDS; do
    for name in "$@"; do
      n=$((n + 1))
      what="${test:+test }$kind at $name"
      mkdir "c$n" && cd "c$n" || exit 1
      cp ../earlier/* .
      rm -f "$name"
      if ! plant "$kind" "$name"; then
        skipped=$kind
        cd .. && continue
      fi
      timeout 120 "$ENGINE" "$input" $test </dev/null >run.out 2>run.err
      st=$?
      if [ "$st" = 124 ]; then
        fail "$what: still running after 120 s (waited on a FIFO?)"
        cd .. && continue
      fi
      case $kind in
        link | dangling)
          writes=0
          { [ -e "../earlier/$name" ] || [ "$name" = "$base.xlog" ]; } && writes=1
          { [ "$name" = "$base.lock" ] || [ -n "$test" ]; } && writes=0
          check_link "$what" "$kind" "$name" "$st" "$writes" || { cat run.err; [ -n "$log" ] && tail -n 20 "$log"; } ;;
        *)
          if [ -n "$test" ] || { [ -n "$log" ] && [ "$name" = "$log" ]; }; then
            still "$kind" "$name" || fail "$what: the $kind was not left as it was"
            [ "$st" = 0 ] || { fail "$what: status $st"; cat run.err; }
            if [ "$name" = "$log" ]; then
              grep -q "NorvelX" "$base-1.xlog" 2>/dev/null || fail "$what: no numbered log $base-1.xlog"
            fi
          else
            check_refused "$what" "$kind" "$name" "$st" run.err ${log:+"$log"}
          fi ;;
      esac
      no_tmp "$what" "$name"
      cd .. && rm -rf "c$n"
    done
  done
}
