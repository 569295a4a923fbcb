#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and starts the reference host on
# the embedded database with demo data (created on the first run). Without a
# display it says so and shows the demo data's shipped loads on the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/build.sh
db="${VELOR_DEMO_DB:-$PWD/demo-db}"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
  exec build/hostapp/velor-host --db "$db" "$@"
fi
echo "Sem tela disponível: rode em uma sessão gráfica (ou com xvfb-run) para abrir a aplicação."
echo "Resumo das cargas expedidas do banco de demonstração:"
if [ ! -e "$db/velor.db" ]; then
  build/cli/velor init --db "$db" --demo "${VELOR_DEMO_LOADS:-400}"
fi
build/cli/velor sql --db "$db" "
  select e.cidade unidade, to_char(trunc(r.data, 'MM'), 'MM/RRRR') mes, count(*) cargas,
         round(sum(nvl(r.valor_frete, 0)), 2) frete, round(sum(r.km_final - r.km_inicial), 0) km
    from velor_ven.romaneio r
    join velor_fis.empresa e on e.codigo_empresa = r.codigo_empresa
   where r.data >= add_months(trunc(sysdate), -1)
   group by e.cidade, to_char(trunc(r.data, 'MM'), 'MM/RRRR')
   order by 1, 2"
