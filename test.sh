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

# Each core layer includes only itself and the layers below it:
# base < geometry < machine < kinematics < collision < simulation < iso.
couches=(base geometry machine kinematics collision simulation iso)
for ((i = 0; i < ${#couches[@]}; i++)); do
  for ((j = i + 1; j < ${#couches[@]}; j++)); do
    if grep -rnE "#\s*include\s*\"${couches[j]}/" "src/${couches[i]}"; then
      echo "ERREUR : src/${couches[i]} inclut une couche supérieure (${couches[j]})" >&2
      exit 1
    fi
  done
done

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
