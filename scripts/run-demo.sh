#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, creates the embedded database
# with demo data (once) and runs the shipped-loads summary of the last month
# on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/build.sh
db="${VELOR_DEMO_DB:-$PWD/demo-db}"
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
