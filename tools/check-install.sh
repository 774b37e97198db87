#!/bin/sh
# Installs the build in $1 into a scratch prefix and checks what a desktop finds there: the
# program, the menu entry with its capture action, the icons and the AppStream metainfo, each
# accepted by its validator.
set -eu
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null
id=org.ksclient.KSClient
share=$root/usr/share
fail() { echo "check-install: $*" >&2; exit 1; }
[ -x "$root/usr/bin/ksclient" ] || fail "no usr/bin/ksclient"
[ -x "$root/usr/libexec/ksclient/ksclient-main" ] || fail "no usr/libexec/ksclient/ksclient-main"
"$root/usr/bin/ksclient" --version | grep -q "2.6.0" || fail "installed program gives no version"
for size in 16 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # A PNG whose header gives exactly this size.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "${size}x${size} icon is $dims"
done
grep -q "<svg" "$share/icons/hicolor/scalable/apps/$id.svg" || fail "no scalable icon"
desktop=$share/applications/$id.desktop
desktop-file-validate "$desktop"
grep -qx "Exec=ksclient --capture" "$desktop" || fail "no capture action"
grep -qx "Name=屏幕截图" "$desktop" || fail "capture action not named 屏幕截图"
appstreamcli validate --no-net --explain "$share/metainfo/$id.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
# Nothing else is installed.
count=$(find "$root" -type f | wc -l)
[ "$count" -eq 12 ] || { find "$root" -type f >&2; fail "$count files installed, 12 expected"; }
echo "check-install: ok"
