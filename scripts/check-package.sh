#!/usr/bin/env bash
# Builds the Debian package and tries it as a newcomer would on a fresh Debian
# 12: a minimal system made with debootstrap in a scratch folder, where
# `apt-get install ./vorunda_*.deb` must pull in everything the program needs.
# Then starts the installed program on a private Xvfb inside that system and
# opens its help. Takes a few minutes and a few hundred MB; needs root.
#
#   bash scripts/check-package.sh [SCRATCH_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-/tmp/vorunda-fresh-debian}

bash scripts/install-deps.sh
bash scripts/build.sh
(cd build && cpack >/dev/null)
package=$(ls build/vorunda_*.deb | head -n 1)

if ! command -v debootstrap >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
fi
if [ ! -x "$root/usr/bin/apt-get" ]; then
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
fi
cp "$package" "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT

chroot "$root" /bin/bash -s "$(basename "$package")" <<'INSIDE'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "/tmp/$1" >/dev/null
echo "installed: $(dpkg-query -W -f='${Package} ${Version}' vorunda)"
# Only to look at the program: a display and a way to press keys.
apt-get install -y -qq --no-install-recommends xvfb xdotool x11-utils >/dev/null
Xvfb :5 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:5 XDG_RUNTIME_DIR=/tmp/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
vorunda >/tmp/vorunda.log 2>&1 &
program=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vorunda$' | head -n 1)
xdotool windowfocus --sync "$window"
xdotool key alt+h
sleep 0.5
xdotool key c
sleep 1.5
shown=$(for w in $(xdotool search --onlyvisible --name .); do xdotool getwindowname "$w"; done)
kill "$program" "$xvfb"
echo "windows shown: $(echo "$shown" | paste -sd '|')"
echo "$shown" | grep -q '^Vorunda$' || { echo "FAIL: no main window"; exit 1; }
echo "$shown" | grep -q 'ヘルプ' || { echo "FAIL: no help window"; exit 1; }
[ -f /usr/lib/vorunda/vorunda.hlp ] || { echo "FAIL: no help file"; exit 1; }
echo "package OK"
INSIDE
