#!/usr/bin/env bash
# The command line of each program: help on standard output, the version, and one-line hints
# with exit code 2 for what it does not understand.
# Usage: cli_options.sh PROGRAM...   (each the path of mavelt, mavelt-arc or mavelt-check)
set -u
# A program the build does not make is passed as an empty argument: left out.
programs=()
for p in "$@"; do [ -n "$p" ] && programs+=("$p"); done
set -- "${programs[@]}"
failures=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# expect NAME CODE STREAM PATTERN -- COMMAND...: COMMAND exits CODE and STREAM (out or err)
# matches the extended regular expression PATTERN; the other stream stays empty.
expect() {
  local name="$1" code="$2" stream="$3" pattern="$4"
  shift 5
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$code" ] || fail "$name: exit $got, wanted $code"
  grep -Eq -- "$pattern" "$work/$stream" || fail "$name: $stream lacks /$pattern/: $(head -c 300 "$work/$stream")"
  local other=err
  [ "$stream" = err ] && other=out
  [ -s "$work/$other" ] && fail "$name: $other is not empty: $(head -c 300 "$work/$other")"
}

for program in "$@"; do
  [ -x "$program" ] || { echo "FAIL: no program $program"; exit 1; }
done

for program in "$@"; do
  name="$(basename "$program")"
  expect "$name --help" 0 out "^usage: $name" -- "$program" --help
  expect "$name --help lists --version" 0 out "--version" -- "$program" --help
  expect "$name --version" 0 out "^$name [0-9]+\.[0-9]+\.[0-9]+$" -- "$program" --version
  expect "$name --version names the build" 0 out "^build: " -- "$program" --version
  expect "$name --version names a library" 0 out "^  libpng: [0-9]" -- "$program" --version
  expect "$name unknown option" 2 err "^$name: unknown option '--frobnicate' \(see '$name --help'\)$" \
    -- "$program" --frobnicate
  # Every hint is one line.
  "$program" --frobnicate 2>"$work/err" >/dev/null
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: the hint is not one line"
done

for program in "$@"; do
  case "$(basename "$program")" in
    mavelt)
      expect "mavelt two folders" 2 err "one game folder only" -- "$program" --headless a b
      expect "mavelt headless option without --headless" 2 err "works only with --headless" \
        -- "$program" --dump "$work/d.json" .
      expect "mavelt bad --until-ms" 2 err "bad --until-ms" -- "$program" --headless --until-ms x .
      expect "mavelt --dump without a value" 2 err "needs a value" -- "$program" --headless --dump
      # A folder that holds no game gets nothing written into it.
      mkdir "$work/nogame"
      "$program" --headless "$work/nogame" >/dev/null 2>&1
      [ -z "$(ls -A "$work/nogame")" ] || fail "mavelt wrote into a folder with no game: $(ls -A "$work/nogame")"
      ;;
    mavelt-check)
      expect "mavelt-check no folder" 2 err "no game folder given" -- "$program"
      expect "mavelt-check no such folder" 2 err "no such folder" -- "$program" "$work/absent"
      expect "mavelt-check two folders" 2 err "one game folder only" -- "$program" a b
      mkdir -p "$work/clean" "$work/faulty"
      printf '*define\ngame\n*start\nend\n' >"$work/clean/0.txt"
      printf '*define\ngame\n*start\ngoto *gone\n' >"$work/faulty/0.txt"
      expect "mavelt-check clean game" 0 out "^mavelt-check: 0 errors" -- "$program" "$work/clean"
      expect "mavelt-check game with an error" 1 out "0.txt:4:6: error: no label \*gone" \
        -- "$program" "$work/faulty"
      expect "mavelt-check --json" 1 out '"errors": 1' -- "$program" --json "$work/faulty"
      ;;
    mavelt-arc)
      expect "mavelt-arc no command" 2 err "no command given" -- "$program"
      expect "mavelt-arc unknown command" 2 err "unknown command 'squash'" -- "$program" squash a b
      expect "mavelt-arc pack with one name" 2 err "pack wants two names" -- "$program" pack a
      expect "mavelt-arc bad --leading" 2 err "--leading wants" -- "$program" list a --leading 9
      ;;
  esac
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all command-line checks pass"
