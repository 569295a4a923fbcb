#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and starts the reference host on
# the embedded database with demo data (created on the first run). Without a
# display it says so and runs the shipped-loads consultation of the last 30 days.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/build.sh
db="${VELOR_DEMO_DB:-$PWD/demo-db}"
# A demo database made by an earlier build is brought to this build's layout.
if [ -e "$db/velor.db" ]; then
  build/cli/velor atualizar --db "$db"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
  exec build/hostapp/velor-host --db "$db" "$@"
fi
echo "Sem tela disponível: rode em uma sessão gráfica (ou com xvfb-run) para abrir a aplicação."
if [ ! -e "$db/velor.db" ]; then
  build/cli/velor init --db "$db" --demo "${VELOR_DEMO_LOADS:-400}"
fi
de=$(date -d "-30 days" +%d/%m/%Y)
ate=$(date +%d/%m/%Y)
echo "Consulta de cargas expedidas de $de a $ate, todas as empresas (também em $db/cargas.xlsx):"
build/cli/velor consulta --db "$db" --empresa 0 --de "$de" --ate "$ate" --xlsx "$db/cargas.xlsx"
build/cli/velor consulta --db "$db" --empresa 0 --de "$de" --ate "$ate" --csv "$db/cargas.csv"
cut -d';' -f1-3,6,11,14-16,19-22 "$db/cargas.csv" | head -n 25
