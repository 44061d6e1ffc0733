#!/usr/bin/env bash
# Installs what is missing, builds Halvex and runs every test (GUI tests under Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/paquets.sh
halvex_installer_paquets
halvex_locale_fr

# The core stays free of Qt and OpenGL.
if grep -rnE '#\s*include\s*[<"](Q[A-Za-z]|GL/|qopengl|QtCore|QtGui|QtWidgets)' \
     src/base src/geometry src/machine src/kinematics src/iso src/simulation src/collision; then
  echo "ERREUR : inclusion Qt ou OpenGL dans le coeur" >&2
  exit 1
fi

build=${HALVEX_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2
(cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2)

# Each fuzz target for a short time over its committed seed corpus (clang, ASan, UBSan).
tools/fuzz.sh "${HALVEX_FUZZ_SECONDES:-3}"

# The whole suite under the sanitizers, when asked (it takes a build of its own).
if [ "${HALVEX_SANITIZE:-0}" = 1 ]; then
  tools/sanitizers.sh
fi
