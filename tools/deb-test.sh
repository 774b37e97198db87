#!/bin/sh
# The Debian package's life on this machine: installs the .deb in $1 with apt, runs the
# program from /usr/bin, removes the package again and checks that none of its files and
# none of the folders it made are left. Needs root (or sudo); refuses to touch a ksclient
# package that is already installed.
set -eu
deb=$(realpath "$1")
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
fail() { echo "deb-test: $*" >&2; exit 1; }
if dpkg-query -W -f='${Status}' ksclient 2>/dev/null | grep -q "install ok installed"; then
  fail "a ksclient package is installed already; remove it first"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What the package holds, and which of its folders exist before it comes.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^/\?$' > "$work/paths"
while read -r p; do [ -d "$p" ] && echo "$p"; done < "$work/paths" > "$work/dirs-before" || true
apt_opts="-y -qq -o DPkg::Lock::Timeout=300"
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install $apt_opts "$deb" >/dev/null
version=$(/usr/bin/ksclient --version)
echo "deb-test: /usr/bin/ksclient --version: $version"
echo "$version" | grep -q "2.6.0" || fail "unexpected version line"
# The launcher starts the installed program, which loads with the libraries the package
# depends on and, without a display, ends with its message.
/usr/libexec/ksclient/ksclient-main --version | grep -q "2.6.0" || fail "program does not run"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent \
  /usr/bin/ksclient 2> "$work/err" || status=$?
[ "$status" = 1 ] && grep -q DISPLAY "$work/err" || fail "launcher did not start the program ($status)"
dpkg -L ksclient | grep -q "^/usr/share/applications/org.ksclient.KSClient.desktop$" ||
  fail "package lacks its menu entry"
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get purge $apt_opts ksclient >/dev/null
left=0
while read -r p; do
  if [ -e "$p" ] && ! grep -qx "$p" "$work/dirs-before"; then
    echo "deb-test: left behind: $p" >&2
    left=1
  fi
done < "$work/paths"
[ "$left" = 0 ] || fail "files left after removal"
echo "deb-test: ok ($(basename "$deb") installed, run and removed without a trace)"
