# Sourced by the tools with their arguments ("$@"): -h or --help prints the
# tool's opening comment and exits 0, before it sets up or builds anything.
# Tools that take numbers check them with hg_whole_number before any work.
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,/^set -euo pipefail/{/^#/s/^# \{0,1\}//p}' "$0"
  exit 0
fi

# hg_whole_number NAME VALUE MIN: exits 2 unless VALUE is a whole number >= MIN.
hg_whole_number() {
  if ! [[ "$2" =~ ^[0-9]+$ ]] || [ "$((10#$2))" -lt "$3" ]; then
    echo "$(basename "$0"): $1 must be a whole number of at least $3, not '$2' (--help)" >&2
    exit 2
  fi
}
