-- Stored routines of the server database, with the meaning of the embedded
-- engine's. A package routine SCHEMA.PKG.NAME is the function
-- schema.pkg__name; a procedure is a function returning void. Session state
-- (the company, the date conventions) lives in custom settings of the
-- connection, so each connection has its own, as each host session has its
-- package variables. An empty or unset setting is the default.

-- ---- VELOR

-- Brazilian conventions for the session's TO_CHAR, TO_DATE and TO_NUMBER:
-- dates, and numbers with a decimal comma and a dot between groups.
create function velor.set_nls_parameters() returns void
  language plpgsql
  as $$
begin
  perform set_config('velor.nls_date_language', 'BRAZILIAN PORTUGUESE', false);
  perform set_config('velor.nls_date_format', 'DD/MM/YYYY', false);
  perform set_config('velor.nls_numeric_characters', ',.', false);
end
$$;

-- The session's company; null clears it.
create function velor.pkg_velor__set_empresa(p_empresa double precision) returns void
  language plpgsql
  as $$
begin
  perform set_config('velor.empresa', coalesce(trunc(p_empresa)::bigint::text, ''), false);
end
$$;

create function velor.pkg_velor__get_empresa() returns bigint
  language sql stable
  as $$ select nullif(current_setting('velor.empresa', true), '')::bigint $$;

-- 1 when the session's login holds a permission row for the company, else 0.
-- The login is the session's, not a role it took with SET ROLE.
create function velor.permissao_empresa(p_empresa double precision) returns bigint
  language sql stable
  as $$
    select case when exists (select 1 from velor.usuario_empresa u
                              where u.usuario = upper(session_user::text)
                                and u.codigo_empresa = trunc(p_empresa)::bigint)
                then 1 else 0 end
  $$;

-- The user message for a raw error text: the first matching pattern by
-- priority, else the raw text itself. "{detalhe}" in a message stands for
-- the text of an application error after its "ORA-2nnnn: " prefix, up to
-- the end of its line. Null and empty stay null.
create function velor.pkg_erro__mensagem_erro(p_erro text) returns text
  language plpgsql stable
  as $$
declare
  v_mensagem text;
  v_detalhe text;
begin
  if p_erro is null or p_erro = '' then
    return null;
  end if;
  select m.mensagem into v_mensagem
    from velor.mensagem_erro m
   where lower(p_erro) like lower(m.padrao)
   order by m.prioridade, m.id_mensagem
   limit 1;
  if v_mensagem is null then
    return p_erro;
  end if;
  if position('{detalhe}' in v_mensagem) > 0 then
    v_detalhe := btrim(substring(p_erro from 'ORA-2[0-9]{4}:[[:space:]]*([^\n]*)'), E' \t\r\n');
    v_mensagem := replace(v_mensagem, '{detalhe}', coalesce(v_detalhe, p_erro));
  end if;
  return v_mensagem;
end
$$;

-- ---- VELOR_FIS accounting
--
-- The reasons of a failed posting are queued in the session and survive the
-- failure of the statement that queued them, as a package variable does:
-- the posting queues its reasons and then fails, and the caller writes them
-- afterwards with grava_inconsistencia. Settings and tables go back with a
-- failed statement; a session's prepared statements do not, so the queue is
-- the text of the prepared statement velor_inconsistencias_pendentes (a JSON
-- array of rows), replaced as a whole on every change.

create function velor_fis.pkg_inconsistencia_contabil__pendentes() returns jsonb
  language plpgsql
  as $$
declare
  v_fila jsonb;
begin
  if not exists (select 1 from pg_catalog.pg_prepared_statements
                  where name = 'velor_inconsistencias_pendentes') then
    return '[]'::jsonb;
  end if;
  execute 'execute velor_inconsistencias_pendentes' into v_fila;
  return coalesce(v_fila, '[]'::jsonb);
end
$$;

create function velor_fis.pkg_inconsistencia_contabil__guarda(p_fila jsonb) returns void
  language plpgsql
  as $$
begin
  if exists (select 1 from pg_catalog.pg_prepared_statements
              where name = 'velor_inconsistencias_pendentes') then
    execute 'deallocate velor_inconsistencias_pendentes';
  end if;
  if p_fila is not null and jsonb_array_length(p_fila) > 0 then
    execute 'prepare velor_inconsistencias_pendentes as select ' || quote_literal(p_fila::text) || '::jsonb';
  end if;
end
$$;

-- Queues one reason of a failed posting in the session.
create function velor_fis.pkg_inconsistencia_contabil__adiciona_inconsistencia(
    p_empresa double precision, p_data double precision, p_chave double precision,
    p_especie text, p_documento text, p_descricao text) returns void
  language plpgsql
  as $$
begin
  perform velor_fis.pkg_inconsistencia_contabil__guarda(
    velor_fis.pkg_inconsistencia_contabil__pendentes()
    || jsonb_build_array(jsonb_build_object('codigo_empresa', p_empresa, 'data', p_data, 'chave', p_chave,
                                            'especie', p_especie, 'documento', p_documento,
                                            'descricao_erro', p_descricao)));
end
$$;

-- Writes the queued reasons to the table (the day counts as the dates they
-- stand for). The queue is kept until zera_inconsistencia.
create function velor_fis.pkg_inconsistencia_contabil__grava_inconsistencia() returns void
  language plpgsql
  as $$
begin
  insert into velor_fis.inconsistencia_contabilizacao
         (codigo_empresa, data, chave, especie, documento, descricao_erro)
  select (r->>'codigo_empresa')::double precision, velor_host.stored_date((r->>'data')::double precision),
         (r->>'chave')::double precision, r->>'especie', r->>'documento', r->>'descricao_erro'
    from jsonb_array_elements(velor_fis.pkg_inconsistencia_contabil__pendentes()) with ordinality as q(r, n)
   order by q.n;
end
$$;

create function velor_fis.pkg_inconsistencia_contabil__zera_inconsistencia() returns void
  language plpgsql
  as $$
begin
  perform velor_fis.pkg_inconsistencia_contabil__guarda(null);
end
$$;

-- The online posting. The demo database has no chart of accounts, so a
-- posting always ends in an application error marked CTB_ONLINE after
-- queueing its reasons.
create function velor_fis.pkg_contabilizacao__contabilizar(
    p_empresa double precision, p_data double precision, p_especie text, p_documento text,
    p_chave double precision) returns void
  language plpgsql
  as $$
declare
  v_motivos integer := 0;
begin
  if p_empresa is null
     or not exists (select 1 from velor_fis.empresa where codigo_empresa = trunc(p_empresa)::bigint) then
    perform velor_fis.pkg_inconsistencia_contabil__adiciona_inconsistencia(p_empresa, p_data, p_chave,
      p_especie, p_documento, format('Empresa %s não cadastrada.', velor_fis.pkg_contabilizacao__texto(p_empresa)));
    v_motivos := v_motivos + 1;
  end if;
  if p_data is null or p_data <= 0 then
    perform velor_fis.pkg_inconsistencia_contabil__adiciona_inconsistencia(p_empresa, p_data, p_chave,
      p_especie, p_documento, 'Data do lançamento não informada.');
    v_motivos := v_motivos + 1;
  end if;
  perform velor_fis.pkg_inconsistencia_contabil__adiciona_inconsistencia(p_empresa, p_data, p_chave,
    p_especie, p_documento, format('Conta contábil não parametrizada para a espécie %s na empresa %s.',
                                   coalesce(p_especie, ''), velor_fis.pkg_contabilizacao__texto(p_empresa)));
  v_motivos := v_motivos + 1;
  raise exception using
    message = format('ORA-20100: CTB_ONLINE - Contabilização on-line não realizada: %s inconsistência(s).', v_motivos),
    errcode = 'P0001';
end
$$;

-- A number as the messages show it: whole numbers without decimals.
create function velor_fis.pkg_contabilizacao__texto(p_valor double precision) returns text
  language sql immutable
  as $$
    select case when p_valor is null then ''
                when p_valor = trunc(p_valor) then trunc(p_valor)::bigint::text
                else p_valor::text end
  $$;

-- ---- business functions

-- The order's value: the sum of its items' quantity to invoice times unit
-- price, rounded to cents per item; 0 for an order without items or
-- unknown, null for no order.
create function velor_ven.valor_pedido(p_pedido double precision) returns double precision
  language sql stable
  as $$
    select case when p_pedido is null then null else
           coalesce(sum(round((coalesce(i.quantidade_faturar, 0) * coalesce(i.preco_unitario, 0))::numeric, 2)), 0)
             ::double precision end
      from velor_ven.item_pedido i
     where i.sequencial_pedido = trunc(p_pedido)::bigint
  $$;

-- The equipment's own description, else its fleet type, brand and model;
-- null for an unknown code.
create function velor_fro.descricao_equipamento(p_equipamento double precision) returns text
  language sql stable
  as $$
    select coalesce(nullif(btrim(e.descricao), ''),
                    nullif(btrim(coalesce(t.descricao, '') || ' ' || coalesce(m.descricao, '') || ' '
                                 || coalesce(mo.descricao, '')), ''),
                    'Equipamento ' || e.codigo_equipamento)
      from velor_fro.equipamento e
      left join velor_fro.tipo_frota t on t.codigo_tipo = e.codigo_tipo
      left join velor_fro.marca m on m.codigo_marca = e.codigo_marca
      left join velor_fro.modelo mo on mo.codigo_modelo = e.codigo_modelo
     where e.codigo_equipamento = trunc(p_equipamento)::bigint
  $$;

-- Description of a state code of an electronic invoice ("NF") or an
-- outgoing invoice ("NS"); an unknown code comes back as itself, an empty
-- one as null.
create function velor_nfe.descricao_situacao(p_situacao text, p_tipo text) returns text
  language sql stable
  as $$
    select case when nullif(btrim(p_situacao), '') is null then null else
           coalesce((select s.descricao from velor_nfe.situacao_documento s
                      where s.tipo_documento = upper(btrim(coalesce(p_tipo, '')))
                        and s.situacao = upper(btrim(p_situacao))),
                    p_situacao) end
  $$;
