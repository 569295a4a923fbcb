#!/usr/bin/env bash
# Installs what building and testing need on Debian 12. Safe to run again:
# it only calls apt-get when a package is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-charts-dev libqt6opengl6-dev
  libsqlite3-dev sqlite3
  libpq-dev postgresql-15 postgresql-client-15  # the server engine and its private test cluster
  openssl  # the test cluster's TLS certificate
  libxlsxwriter-dev libgsf-1-dev libcups2-dev
  cups
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-xlrd python3-openpyxl poppler-utils
  fonts-dejavu-core fontconfig
  clang-format
  clang libfuzzer-14-dev  # the fuzz targets (VELOR_FUZZ)
  qt6-translations-l10n  # Qt's own dialogs and messages in Portuguese (and Spanish)
  help2man dpkg-dev file lintian  # man pages, the Debian package (CPack, dpkg-shlibdeps) and its check
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "instalando: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
  # The tests run their own private cluster (scripts/pg-cluster.sh). A
  # machine-wide cluster that the server package has just created and
  # started, empty, is not wanted.
  if [[ " ${missing[*]} " == *" postgresql-15 "* ]] && [ -d /etc/postgresql/15/main ]; then
    $sudo_cmd pg_dropcluster --stop 15 main || true
  fi
fi
