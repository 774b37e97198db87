#!/bin/sh
# Installs the Debian packages that building, running and testing KSClient need, when any is
# missing: as root directly, otherwise through sudo. Does nothing when all are present.
set -eu

PACKAGES="
cmake g++ make pkg-config clang-format git
libgtkmm-3.0-dev libwebkit2gtk-4.1-dev libjpeg62-turbo-dev libx11-dev libxext-dev
googletest libgtest-dev libgmock-dev libbenchmark-dev
python3 python3-pil python3-pyatspi python3-gi at-spi2-core libglib2.0-bin
desktop-file-utils appstream dpkg-dev file flameshot
xvfb openbox tint2 dbus-x11 xdotool xclip x11-utils libjpeg-turbo-progs imagemagick
libdbusmenu-glib-dev xfce4-panel
libgtk-layer-shell-dev
sway pipewire xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk waybar wayvnc grim wl-clipboard
fonts-wqy-microhei fonts-arphic-uming
libwebkit2gtk-4.1-0 glib-networking ca-certificates
openssl util-linux
xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
"
# clang with its runtime is needed only by 'make fuzz'.
if [ "${KS_SETUP_FUZZ:-0}" = 1 ]; then
  PACKAGES="$PACKAGES clang libclang-rt-14-dev"
fi

missing=""
for p in $PACKAGES; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0

echo "Installing Debian packages:$missing"
if [ "$(id -u)" = 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "These packages are missing and neither root nor sudo is available:$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
