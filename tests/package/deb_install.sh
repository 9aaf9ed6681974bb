#!/usr/bin/env bash
# The Debian package as a player gets it: lintian finds no error, the desktop entry and the
# metainfo validate, it installs with apt, the installed programs run and play the installed
# demo headless, and it removes cleanly.
# Usage: deb_install.sh PACKAGE.deb   (as root: it installs into the system and removes again)
set -euo pipefail
deb="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" || fail "lintian reports an error"
dpkg-deb -x "$deb" "$work/tree"
desktop-file-validate "$work/tree/usr/share/applications/org.mavelt.Mavelt.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$work/tree/usr/share/metainfo/org.mavelt.Mavelt.metainfo.xml" ||
  fail "appstreamcli validate"

DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt install"; exit 1; }
programs=(mavelt mavelt-arc)
[ -e "$work/tree/usr/bin/mavelt-check" ] && programs+=(mavelt-check)
for program in "${programs[@]}"; do
  [ -x "/usr/bin/$program" ] || { fail "/usr/bin/$program is not installed"; continue; }
  "/usr/bin/$program" --version >"$work/version" || fail "$program --version exits $?"
  grep -q "^$program [0-9]" "$work/version" || fail "$program --version: $(head -1 "$work/version")"
done
# The modules are found from the installed program.
/usr/bin/mavelt --version | grep -q "SDL: [0-9]" || fail "the installed mavelt finds no window module"
mkdir "$work/save"
/usr/bin/mavelt --headless --until-ms 60000 --dump "$work/demo.json" --save-dir "$work/save" \
  /usr/share/mavelt/demo || fail "the installed demo exits $?"
grep -q '"error": null' "$work/demo.json" || fail "the installed demo shows an error box"
[ -f /usr/share/mavelt/starter/0.txt ] || fail "the starter game is not installed"
man -w mavelt >/dev/null 2>&1 || [ ! -x /usr/bin/man ] || fail "man mavelt finds no page"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -q mavelt >"$work/apt.log" 2>&1 || fail "apt purge"
for left in /usr/bin/mavelt /usr/lib/mavelt /usr/share/mavelt /usr/share/doc/mavelt; do
  [ -e "$left" ] && fail "$left is left after removal"
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the Debian package installs, plays the demo and removes cleanly"
