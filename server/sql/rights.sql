-- What the desks of this database may do, enforced by the server. Runs as
-- the database's administrator role, which owns every object (and so
-- passes row-level security); velor.papel_mesas() names the desk role,
-- of which every desk login is a member.
--
-- The desk role reads the reference and business tables and writes only
-- what the screens, the printing and the routines write: the hand-off rows
-- (through velor.velor_session, each session its own) and the queued
-- reasons of a failed posting. It never reads or writes the logins, role
-- passwords and company permissions, and never writes the configuration.
-- Company-owned rows (loads and their kept figures, orders and their items
-- and summaries, outgoing and incoming invoices with their links, electronic
-- invoices, freight documents, receivables with their links) show only for
-- the companies velor.usuario_empresa grants the session's login, whatever
-- the statement.

-- The companies the session's login is granted: read with the owner's
-- rights, since the desks never read the permission table itself.
create function velor.empresas_permitidas() returns bigint[]
  language sql stable security definer
  set search_path = pg_catalog, pg_temp
  as $$
    select coalesce(array_agg(u.codigo_empresa), '{}'::bigint[])
      from velor.usuario_empresa u
     where u.usuario = upper(session_user::text)
  $$;

-- The library's permission check reads the same rows with the same rights.
alter function velor.permissao_empresa(double precision) security definer set search_path = pg_catalog, pg_temp;

-- Views read their tables with the reader's rights, so that a view shows
-- no row its tables hide from the reader. The hand-off view keeps the
-- owner's: the desks reach the hand-off rows only through it.
alter view velor_ven.v_entidade set (security_invoker = true);
alter view velor_ven.peso_item_pedido set (security_invoker = true);

-- Company-owned tables. The allowed companies are read once per statement
-- (a sub-select the planner runs before the scan, cast so that it is the
-- array itself rather than a set to compare with), not once per row.
do $$
declare
  tabela text;
begin
  foreach tabela in array array['velor_ven.romaneio', 'velor_ven.resumo_romaneio', 'velor_ven.pedido',
                                'velor_mat.nota_entrada', 'velor_pec.frete_ctrc', 'velor_fin.titulo_receber'] loop
    execute format('alter table %s enable row level security', tabela);
    execute format('create policy empresa_permitida on %s using (codigo_empresa = any '
                   '((select velor.empresas_permitidas())::bigint[]))', tabela);
  end loop;
end
$$;
-- An outgoing invoice also shows to the companies whose freight documents
-- transport it: the document prints its number, whichever company issued
-- the invoice. The freight documents' own policy picks those documents; the
-- set is read once per statement, and only for invoices of other companies.
alter table velor_mat.nota_saida enable row level security;
create policy empresa_permitida on velor_mat.nota_saida
  using (codigo_empresa = any ((select velor.empresas_permitidas())::bigint[])
         or sequencial_nota_saida in (select f.sequencial_nota_saida from velor_pec.frete_ctrc f
                                       where f.sequencial_nota_saida is not null));

-- Rows that belong to a company through their parent row: visible when the
-- parent is (the parent's own policy applies inside the check).
alter table velor_ven.item_pedido enable row level security;
create policy empresa_permitida on velor_ven.item_pedido
  using (exists (select 1 from velor_ven.pedido p where p.sequencial_pedido = item_pedido.sequencial_pedido));
alter table velor_ven.resumo_pedido enable row level security;
create policy empresa_permitida on velor_ven.resumo_pedido
  using (exists (select 1 from velor_ven.pedido p where p.sequencial_pedido = resumo_pedido.sequencial_pedido));
alter table velor_mat.nota_saida_divergencia enable row level security;
create policy empresa_permitida on velor_mat.nota_saida_divergencia
  using (exists (select 1 from velor_mat.nota_saida n
                  where n.sequencial_nota_saida = nota_saida_divergencia.sequencial_nota_saida));
alter table velor_nfe.nota_fiscal enable row level security;
create policy empresa_permitida on velor_nfe.nota_fiscal
  using (exists (select 1 from velor_mat.nota_saida n where n.sequencial_nota_saida = nota_fiscal.sequencial_nota_saida));
alter table velor_mat.nota_entrada_documentos enable row level security;
create policy empresa_permitida on velor_mat.nota_entrada_documentos
  using (exists (select 1 from velor_mat.nota_entrada n
                  where n.sequencial_nota_entrada = nota_entrada_documentos.sequencial_nota_entrada));
alter table velor_fin.relacionamento_titulo_receber enable row level security;
create policy empresa_permitida on velor_fin.relacionamento_titulo_receber
  using (exists (select 1 from velor_fin.titulo_receber t
                  where t.sequencial_titulo_receber = relacionamento_titulo_receber.sequencial_titulo_receber));

-- Hand-off rows: each session only its own, should any role other than the
-- owner ever be given the table itself.
alter table velor.velor_session_linha enable row level security;
create policy sessao_propria on velor.velor_session_linha
  using (sessao = velor.sessao_atual()) with check (sessao = velor.sessao_atual());

do $$
declare
  mesas text := velor.papel_mesas();
  esquema text;
begin
  foreach esquema in array array['velor', 'velor_ven', 'velor_fis', 'velor_fin', 'velor_mat', 'velor_fro',
                                 'velor_rh', 'velor_nfe', 'velor_pec'] loop
    execute format('revoke all on schema %I from public', esquema);
    execute format('grant usage on schema %I to %I', esquema, mesas);
    execute format('grant select on all tables in schema %I to %I', esquema, mesas);
    execute format('revoke execute on all functions in schema %I from public', esquema);
    execute format('grant execute on all functions in schema %I to %I', esquema, mesas);
  end loop;
  execute format('grant usage on schema velor_host to %I', mesas);
  execute format('grant select on all tables in schema velor_host to %I', mesas);
  execute format('revoke all on velor.usuario, velor.papel, velor.usuario_empresa, velor.velor_session_linha from %I',
                 mesas);
  execute format('grant insert, update, delete on velor.velor_session to %I', mesas);
  execute format('grant insert, delete on velor_fis.inconsistencia_contabilizacao to %I', mesas);
end
$$;
