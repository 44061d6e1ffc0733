#!/usr/bin/env bash
# Installs the Debian packages Halvex needs when some are missing (as root, or via sudo).
# Sourced by run.sh and test.sh.
halvex_paquets=(
  g++ cmake ninja-build make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libqt6opengl6-dev libgl-dev libglu1-mesa-dev
  xvfb xauth fonts-dejavu-core locales
  libfcl-dev libeigen3-dev libassimp-dev
  clang libclang-rt-14-dev
  nlohmann-json3-dev python3-jsonschema
)

halvex_installer_paquets() {
  local manquants=()
  for p in "${halvex_paquets[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
  done
  if [ ${#manquants[@]} -eq 0 ]; then return 0; fi
  echo "Installation des paquets manquants : ${manquants[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "Paquets manquants et ni root ni sudo : ${manquants[*]}" >&2; return 1; fi
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq || return 1
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${manquants[@]}" || return 1
}

# The French locale used by the tests of the numeric reading rule.
halvex_locale_fr() {
  if locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then return 0; fi
  local sudo=""
  [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1 && sudo="sudo"
  if [ -f /etc/locale.gen ]; then
    $sudo sed -i 's/^# *fr_FR.UTF-8 UTF-8/fr_FR.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null || true
  fi
}
