#!/usr/bin/env bash
# Installs what is missing, builds Halvex (the window and halvex-sim beside it) and opens the
# simulator on the program folder data/ (copied next to the executables by the build): the
# machine chooser lists the demonstration tripod TR-600; closing it loads the machine.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/paquets.sh
halvex_installer_paquets

build=${HALVEX_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target halvex halvex-sim halvex_data

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Pas d'affichage graphique (DISPLAY) : lancer $build/bin/halvex dans une session graphique," >&2
  echo "ou sous Xvfb : xvfb-run -a -s \"-screen 0 1280x1024x24\" $build/bin/halvex" >&2
  exit 1
fi
exec "$build/bin/halvex"
