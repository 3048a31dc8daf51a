#!/usr/bin/env bash
# The installed copy's own check: installs the build into a temporary prefix
# and runs the programs from there, with a home and data folder of their own
# and nothing of the build or the sources in reach (no HG_* variables, the
# prefix's bin/ first on the path). A finished test is archived by a
# simulated child, and the address of its report page that hearing-archive
# prints must be a page of the prefix; where headless Chromium is installed,
# that page is opened and must show the test's outcome.
#
#   installed_copy_test.sh CMAKE BUILD_FOLDER [NODE PAGE_CHECK_SCRIPT]
set -euo pipefail
cmake=$1
build=$2
node=${3:-}
page_check=${4:-}

work=$(mktemp -d "${TMPDIR:-/tmp}/hearing-game-installed.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The screening server is built only where its libraries are.
servers=
[ -x "$build/bin/hearing-server" ] && servers=hearing-server
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log" >&2
  fail "cmake --install $build --prefix $prefix"
}

for program in hearing-game hearing-sim hearing-demo hearing-archive tone-meter $servers; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not in $prefix/bin"
done
shipped=$prefix/share/hearing-game
for file in report/index.html report/report.css report/report.js; do
  [ -f "$shipped/$file" ] || fail "$file is not in $shipped"
done
voices=$(find "$shipped/voices" -name 'vo_*.wav' | wc -l)
[ "$voices" -eq 88 ] || fail "$voices voice lines in $shipped/voices, not 88"
stray=$(find "$prefix" -type f ! -path "$prefix/bin/*" ! -name 'vo_*.wav' ! -path "$shipped/report/*")
[ -z "$stray" ] || fail "files the programs do not read were installed: $stray"

# The programs as a user on another machine would start them.
mkdir -p "$work/home" "$work/data"
run() {
  env -i HOME="$work/home" XDG_DATA_HOME="$work/data" PATH="$prefix/bin:/usr/bin:/bin" \
    LANG=C.UTF-8 TZ=UTC "$@"
}

for program in hearing-game hearing-sim hearing-demo hearing-archive tone-meter $servers; do
  out=$(run "$program" --help) || fail "$program --help exited with $?"
  case "$out" in *[Uu]sage*) ;; *) fail "$program --help printed no usage: $out" ;; esac
done

count=$(run hearing-archive count) || fail "hearing-archive count exited with $?"
[ "$count" = 0 ] || fail "hearing-archive count on a new data folder printed \"$count\", not 0"

# The game itself, headless: it reads the installed voice lines at start-up
# and stops when they are missing.
run hearing-game --headless --seconds 3 >"$work/game.log" 2>&1 ||
  { cat "$work/game.log" >&2; fail "hearing-game --headless exited with an error"; }

# A finished test in the archive, played through the real game.
run hearing-sim play --method functional --profile normal --seed 1 --age 7 >"$work/play.log" 2>&1 ||
  { tail -n 20 "$work/play.log" >&2; fail "hearing-sim play exited with an error"; }
count=$(run hearing-archive count)
[ "$count" = 1 ] || fail "hearing-archive count after one test printed \"$count\", not 1"

address=$(run hearing-archive show 0 --url) || fail "hearing-archive show 0 --url exited with $?"
page_address=$shipped/report/index.html
case "$address" in
  "file://$page_address?ver="*) ;;
  *) fail "the report's address is not the installed page ($page_address): $address" ;;
esac
page=${address#file://}
page=${page%%\?*}
[ -f "$page" ] || fail "no page at the report's address: $page"
echo "ok   the report's address is the installed page: ${address%%\?*}"

if [ -n "$node" ] && [ -n "$page_check" ]; then
  set +e
  "$node" "$page_check" "$address"
  status=$?
  set -e
  case $status in
    0) ;;
    77) echo "note: the page was not opened in a browser (see above)" ;;
    *) fail "the installed report page did not show the test" ;;
  esac
fi
echo "installed copy in a temporary prefix: every check passed"
