-- Layout 6 to 7: each load's figures kept by the database. The table and
-- its rights, as a new database has them; kept_figures.sql, run after this
-- script, makes the recomputes and triggers and fills the table.
create table velor_ven.resumo_romaneio (
  sequencial_romaneio bigint primary key,
  codigo_empresa bigint,
  empresa_unica bigint not null,
  data_entrega timestamp(0),
  uf_do_cliente varchar(2),
  total_entrega bigint,
  valor_carga numeric,
  peso_bruto double precision,
  cte_valor_total numeric
);

alter table velor_ven.resumo_romaneio enable row level security;
create policy empresa_permitida on velor_ven.resumo_romaneio
  using (codigo_empresa = any ((select velor.empresas_permitidas())::bigint[]));
do $$
begin
  execute format('grant select on velor_ven.resumo_romaneio to %I', velor.papel_mesas());
end
$$;
