#!/usr/bin/env bash
# mavelt-check over every game the project has: the demo and the starter game check clean, and
# the games the scenario scripts build report only the mistakes they hold on purpose.
# Usage: check_games.sh MAVELT_CHECK SOURCE_DIR
set -u
checker="$1"
source_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for game in demo examples/starter; do
  [ -d "$source_dir/$game" ] || continue
  "$checker" "$source_dir/$game" >"$work/out" 2>&1
  code=$?
  [ "$code" -eq 0 ] || fail "$game: exit $code"
  grep -E ': (error|warning): ' "$work/out" && fail "$game does not check clean"
done

# The scenario scripts build their games as they go; a stand-in for mavelt checks each game
# folder it is started on instead of playing it.
cat >"$work/mavelt" <<'STANDIN'
#!/usr/bin/env bash
for a; do last="$a"; done
if [ -n "${last:-}" ] && [ -d "$last" ]; then
  "$CHECKER" "$last" | sed "s|^$last/|$(basename "$last")/|" >>"$CHECK_LOG" 2>&1
fi
exit 0
STANDIN
chmod +x "$work/mavelt"
export CHECKER="$checker" CHECK_LOG="$work/checked"
: >"$CHECK_LOG"
for script in "$source_dir"/tests/scenarios/*.sh; do
  case "$(basename "$script")" in
    check_games.sh | cli_options.sh | xvfb_session.sh) continue ;;
  esac
  # Scripts that take a game folder get the demo.
  timeout 120 bash "$script" "$work/mavelt" "$source_dir/demo" >/dev/null 2>&1
done
grep -q 'mavelt-check: ' "$CHECK_LOG" || fail "no scenario game was checked"
grep -E ': (error|warning): ' "$CHECK_LOG" | sed -E 's/ \(see [^)]*\)$//' | sort -u >"$work/found"
# The deliberate mistakes, exactly.
cat >"$work/expected" <<'EXPECTED'
badword/1.txt:3:1: error: no command "frobnicate"; the engine stops with 構文エラー "不正な命令"frobnicate"です。"
EXPECTED
if ! diff -u "$work/expected" "$work/found"; then
  fail "the scenario games report other problems than their deliberate ones"
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "every game checks as expected ($(grep -c 'mavelt-check: ' "$CHECK_LOG") scenario games)"
