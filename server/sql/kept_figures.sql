-- The recompute of the rows the database keeps for speed, and each load's
-- figures for the shipped-loads consultation (velor_ven.resumo_romaneio),
-- with the triggers that keep them. Runs on a new database after its rights
-- are given, and on an upgraded one after its table is made: the table's
-- rows are then recomputed here, whatever a bulk copy brought.
--
-- Concurrent writers. A recompute computes from the snapshot its statement
-- starts with; had it waited there for another transaction's write of the
-- same kept row, it would then write figures that miss that transaction's
-- change. So a recompute first takes, in one statement, a transaction lock
-- for its keys, in ascending order so that two recomputes never wait for
-- each other crosswise, and computes in the statements after it, whose
-- snapshots see whatever the holder of the lock committed.
--
-- A trigger that finds its loads through rows of other tables (a customer's
-- orders, an invoice's order, a document's invoices) would miss a load that
-- another transaction is linking to the same row at that moment, while that
-- transaction computes the load without this one's change. So each change
-- that links a row to a load (an order's customer, an invoice's order, a
-- document's invoice...) takes a lock on the linked row's key, and each
-- lookup takes the same locks before it reads, in a later statement, what
-- the links are. The kinds of key are always locked in one order (an
-- order's summary; the links of a model, received invoice, outgoing invoice,
-- order and customer; a load's figures), so that two changes never wait for
-- each other crosswise.
--
-- A lock stands for the keys of one bucket (the key modulo 512 for the kept
-- rows, 128 for the links): a change of thousands of rows in one transaction
-- holds a bounded number of the server's shared lock slots, at the price of
-- writers of two keys of one bucket waiting for each other.
--
-- The recomputes and the triggers run with their owner's rights and a fixed
-- search path: the writer's row-level security hides no row from the
-- figures, and no object of the writer's schemas stands in for the
-- system's. No desk executes them (a desk never writes these tables).

-- Takes, in this one statement, the transaction locks of `chaves` of the
-- kind `tipo`: one per bucket of `baldes`, in ascending order.
create or replace function velor_ven.resumo_trava(tipo text, chaves bigint[], baldes integer) returns void
  language plpgsql security definer
  set search_path = pg_catalog, pg_temp
  as $$
begin
  perform pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext(tipo), b.k)
     from (select distinct (c.k % baldes)::integer k from unnest(chaves) c(k) where c.k is not null order by 1) b;
end
$$;

-- Recomputes the rows of the given orders from their items.
create or replace function velor_ven.resumo_pedido_recalcula(pedidos bigint[]) returns void
  language plpgsql security definer
  set search_path = pg_catalog, pg_temp
  as $$
declare
  alvo bigint[] := array(select distinct o.p from unnest(pedidos) o(p) where o.p is not null order by o.p);
begin
  perform velor_ven.resumo_trava('velor_ven.resumo_pedido', alvo, 512);
  insert into velor_ven.resumo_pedido (sequencial_pedido, peso_bruto, valor_pedido)
  select o.p, (select sum(w.peso_bruto) from velor_ven.peso_item_pedido w where w.sequencial_pedido = o.p),
         velor_ven.valor_pedido(o.p)
    from unnest(alvo) o(p)
  on conflict (sequencial_pedido) do update set peso_bruto = excluded.peso_bruto, valor_pedido = excluded.valor_pedido;
end
$$;

-- Recomputes the rows of the given loads from all their rows. A load has a
-- row when it has at least one order of an existing customer; its figures
-- are those the consultation computes for it: the latest delivery date and
-- greatest customer state of its order lines, the deliveries (the lines of
-- each customer's first order), the goods value (each line's positive
-- invoice, else its order's value; 0 when cancelled), the weight of its
-- orders that are not cancelled, and the freight paid through received
-- transport documents of model "57" of its invoices, each counted once.
-- empresa_unica is 1 when the load's orders, their invoices and the load's
-- own, and the received documents of those, all belong to the load's
-- company: only then does a login that sees the load see all of them.
-- Compiling the statement (JIT) would take longer than running it, even for
-- every load at once.
create function velor_ven.resumo_romaneio_recalcula(cargas bigint[]) returns void
  language plpgsql security definer
  set search_path = pg_catalog, pg_temp
  set jit = off
  as $$
declare
  alvo bigint[] := array(select distinct c.r from unnest(cargas) c(r) where c.r is not null order by c.r);
begin
  if cardinality(alvo) = 0 then
    return;
  end if;
  perform velor_ven.resumo_trava('velor_ven.resumo_romaneio', alvo, 512);
  delete from velor_ven.resumo_romaneio where sequencial_romaneio = any(alvo);
  insert into velor_ven.resumo_romaneio (sequencial_romaneio, codigo_empresa, empresa_unica, data_entrega,
                                         uf_do_cliente, total_entrega, valor_carga, peso_bruto, cte_valor_total)
  select r.sequencial_romaneio, r.codigo_empresa,
         case when exists (select 1 from velor_ven.pedido p
                            where p.sequencial_romaneio = r.sequencial_romaneio
                              and (p.codigo_empresa is null or p.codigo_empresa <> r.codigo_empresa))
                or exists (select 1 from velor_ven.pedido p
                             join velor_mat.nota_saida ns on ns.sequencial_pedido = p.sequencial_pedido
                            where p.sequencial_romaneio = r.sequencial_romaneio
                              and (ns.codigo_empresa is null or ns.codigo_empresa <> r.codigo_empresa))
                or exists (select 1 from velor_mat.nota_saida ns
                            where ns.sequencial_romaneio = r.sequencial_romaneio
                              and (ns.codigo_empresa is null or ns.codigo_empresa <> r.codigo_empresa))
                or exists (select 1 from velor_mat.nota_saida ns
                             join velor_mat.nota_entrada_documentos ned
                               on ned.nota_saida_relacionada = ns.sequencial_nota_saida
                             join velor_mat.nota_entrada ne on ne.sequencial_nota_entrada = ned.sequencial_nota_entrada
                            where ns.sequencial_romaneio = r.sequencial_romaneio
                              and (ne.codigo_empresa is null or ne.codigo_empresa <> r.codigo_empresa))
              then 0 else 1 end,
         l.data_entrega, l.uf_do_cliente, l.total_entrega, l.valor_carga,
         (select sum(rp.peso_bruto)
            from velor_ven.pedido p
            join velor_ven.resumo_pedido rp on rp.sequencial_pedido = p.sequencial_pedido
           where p.sequencial_romaneio = r.sequencial_romaneio
             and (p.situacao is null or p.situacao <> 'C')),
         (select sum(case when coalesce(ne.situacao, 'A') = 'C' then 0 else ne.valor_total end)
            from (select distinct ned.sequencial_nota_entrada
                    from velor_mat.nota_saida ns
                    join velor_fin.cliente cl on cl.codigo_cliente = ns.codigo_cliente
                    join velor_mat.nota_entrada_documentos ned on ned.nota_saida_relacionada = ns.sequencial_nota_saida
                   where ns.sequencial_romaneio = r.sequencial_romaneio
                     and ned.np_numero_nota_fiscal_produtor is null
                     and (ned.tipo is null or ned.tipo <> 'C')) d
            join velor_mat.nota_entrada ne on ne.sequencial_nota_entrada = d.sequencial_nota_entrada
            join velor_fis.modelo_documento_efd m on m.id_modelo_documento_efd = ne.id_modelo_documento_efd
           where m.codigo_modelo_documento = '57')
    from (select p.sequencial_romaneio,
                 max(p.data_entrega) data_entrega,
                 max(cl.uf) uf_do_cliente,
                 sum(case when not exists (select 1 from velor_ven.pedido p2
                                            where p2.sequencial_romaneio = p.sequencial_romaneio
                                              and p2.codigo_cliente = p.codigo_cliente
                                              and p2.sequencial_pedido < p.sequencial_pedido)
                          then 1 else 0 end) total_entrega,
                 sum(case when ns.situacao = 'C' then 0
                          when ns.valor_total > 0 then ns.valor_total
                          else coalesce((select rp.valor_pedido from velor_ven.resumo_pedido rp
                                          where rp.sequencial_pedido = p.sequencial_pedido), 0) end) valor_carga
            from velor_ven.pedido p
            join velor_fin.cliente cl on cl.codigo_cliente = p.codigo_cliente
            left join velor_mat.nota_saida ns on ns.sequencial_pedido = p.sequencial_pedido
           where p.sequencial_romaneio = any(alvo)
           group by p.sequencial_romaneio) l
    join velor_ven.romaneio r on r.sequencial_romaneio = l.sequencial_romaneio;
end
$$;

-- What changes a load's figures, table by table: each trigger recomputes
-- the loads the old and the new row reach, after the locks of the links it
-- changes or reads (velor_ven.resumo_trava, in the kinds' order).

create function velor_ven.tg_romaneio_resumo_romaneio() returns trigger
  language plpgsql security definer
  set search_path = pg_catalog, pg_temp
  as $$
declare
  cargas bigint[] := '{}';
begin
  if tg_op <> 'INSERT' then
    cargas := cargas || old.sequencial_romaneio;
  end if;
  if tg_op <> 'DELETE' then
    cargas := cargas || new.sequencial_romaneio;
  end if;
  perform velor_ven.resumo_romaneio_recalcula(cargas);
  return null;
end
$$;

-- An order links itself and its customer to its load.
create function velor_ven.tg_pedido_resumo_romaneio() returns trigger
  language plpgsql security definer
  set search_path = pg_catalog, pg_temp
  as $$
declare
  cargas bigint[] := '{}';
  pedidos bigint[] := '{}';
  clientes bigint[] := '{}';
begin
  if tg_op <> 'INSERT' then
    cargas := cargas || old.sequencial_romaneio;
    pedidos := pedidos || old.sequencial_pedido;
    clientes := clientes || old.codigo_cliente;
  end if;
  if tg_op <> 'DELETE' then
    cargas := cargas || new.sequencial_romaneio;
    pedidos := pedidos || new.sequencial_pedido;
    clientes := clientes || new.codigo_cliente;
  end if;
  perform velor_ven.resumo_trava('velor_ven.pedido', pedidos, 128);
  perform velor_ven.resumo_trava('velor_fin.cliente', clientes, 128);
  perform velor_ven.resumo_romaneio_recalcula(cargas);
  return null;
end
$$;

-- A customer reaches the loads of its orders and of its outgoing invoices.
create function velor_fin.tg_cliente_resumo_romaneio() returns trigger
  language plpgsql security definer
  set search_path = pg_catalog, pg_temp
  as $$
declare
  clientes bigint[] := '{}';
begin
  if tg_op <> 'INSERT' then
    clientes := clientes || old.codigo_cliente;
  end if;
  if tg_op <> 'DELETE' then
    clientes := clientes || new.codigo_cliente;
  end if;
  perform velor_ven.resumo_trava('velor_fin.cliente', clientes, 128);
  perform velor_ven.resumo_romaneio_recalcula(array(
    select p.sequencial_romaneio from velor_ven.pedido p where p.codigo_cliente = any(clientes)
    union
    select ns.sequencial_romaneio from velor_mat.nota_saida ns where ns.codigo_cliente = any(clientes)));
  return null;
end
$$;

-- An outgoing invoice links itself, its order and its customer to its own
-- load, and reaches its order's load.
create function velor_mat.tg_nota_saida_resumo_romaneio() returns trigger
  language plpgsql security definer
  set search_path = pg_catalog, pg_temp
  as $$
declare
  cargas bigint[] := '{}';
  notas bigint[] := '{}';
  pedidos bigint[] := '{}';
  clientes bigint[] := '{}';
begin
  if tg_op <> 'INSERT' then
    cargas := cargas || old.sequencial_romaneio;
    notas := notas || old.sequencial_nota_saida;
    pedidos := pedidos || old.sequencial_pedido;
    clientes := clientes || old.codigo_cliente;
  end if;
  if tg_op <> 'DELETE' then
    cargas := cargas || new.sequencial_romaneio;
    notas := notas || new.sequencial_nota_saida;
    pedidos := pedidos || new.sequencial_pedido;
    clientes := clientes || new.codigo_cliente;
  end if;
  perform velor_ven.resumo_trava('velor_mat.nota_saida', notas, 128);
  perform velor_ven.resumo_trava('velor_ven.pedido', pedidos, 128);
  perform velor_ven.resumo_trava('velor_fin.cliente', clientes, 128);
  perform velor_ven.resumo_romaneio_recalcula(cargas || array(
    select p.sequencial_romaneio from velor_ven.pedido p where p.sequencial_pedido = any(pedidos)));
  return null;
end
$$;

create function velor_ven.tg_resumo_pedido_resumo_romaneio() returns trigger
  language plpgsql security definer
  set search_path = pg_catalog, pg_temp
  as $$
declare
  pedidos bigint[] := '{}';
begin
  if tg_op <> 'INSERT' then
    pedidos := pedidos || old.sequencial_pedido;
  end if;
  if tg_op <> 'DELETE' then
    pedidos := pedidos || new.sequencial_pedido;
  end if;
  perform velor_ven.resumo_trava('velor_ven.pedido', pedidos, 128);
  perform velor_ven.resumo_romaneio_recalcula(array(
    select p.sequencial_romaneio from velor_ven.pedido p where p.sequencial_pedido = any(pedidos)));
  return null;
end
$$;

-- A received document links its received invoice to the invoice it
-- relates, and reaches that invoice's load.
create function velor_mat.tg_nota_entrada_documentos_resumo_romaneio() returns trigger
  language plpgsql security definer
  set search_path = pg_catalog, pg_temp
  as $$
declare
  entradas bigint[] := '{}';
  notas bigint[] := '{}';
begin
  if tg_op <> 'INSERT' then
    entradas := entradas || old.sequencial_nota_entrada;
    notas := notas || old.nota_saida_relacionada;
  end if;
  if tg_op <> 'DELETE' then
    entradas := entradas || new.sequencial_nota_entrada;
    notas := notas || new.nota_saida_relacionada;
  end if;
  perform velor_ven.resumo_trava('velor_mat.nota_entrada', entradas, 128);
  perform velor_ven.resumo_trava('velor_mat.nota_saida', notas, 128);
  perform velor_ven.resumo_romaneio_recalcula(array(
    select ns.sequencial_romaneio from velor_mat.nota_saida ns where ns.sequencial_nota_saida = any(notas)));
  return null;
end
$$;

-- The invoices the documents of the given received invoices relate, and
-- their loads, read link by link after each link's locks.
create function velor_mat.resumo_romaneio_das_entradas(entradas bigint[]) returns bigint[]
  language plpgsql security definer
  set search_path = pg_catalog, pg_temp
  as $$
declare
  notas bigint[];
begin
  perform velor_ven.resumo_trava('velor_mat.nota_entrada', entradas, 128);
  notas := array(select ned.nota_saida_relacionada from velor_mat.nota_entrada_documentos ned
                  where ned.sequencial_nota_entrada = any(entradas));
  perform velor_ven.resumo_trava('velor_mat.nota_saida', notas, 128);
  return array(select ns.sequencial_romaneio from velor_mat.nota_saida ns where ns.sequencial_nota_saida = any(notas));
end
$$;

-- A received invoice links its model to its documents, and reaches the
-- loads of the invoices they relate.
create function velor_mat.tg_nota_entrada_resumo_romaneio() returns trigger
  language plpgsql security definer
  set search_path = pg_catalog, pg_temp
  as $$
declare
  modelos bigint[] := '{}';
  entradas bigint[] := '{}';
begin
  if tg_op <> 'INSERT' then
    modelos := modelos || old.id_modelo_documento_efd;
    entradas := entradas || old.sequencial_nota_entrada;
  end if;
  if tg_op <> 'DELETE' then
    modelos := modelos || new.id_modelo_documento_efd;
    entradas := entradas || new.sequencial_nota_entrada;
  end if;
  perform velor_ven.resumo_trava('velor_fis.modelo_documento_efd', modelos, 128);
  perform velor_ven.resumo_romaneio_recalcula(velor_mat.resumo_romaneio_das_entradas(entradas));
  return null;
end
$$;

-- A document model reaches the loads of the invoices related by the
-- documents of the received invoices of that model.
create function velor_fis.tg_modelo_documento_efd_resumo_romaneio() returns trigger
  language plpgsql security definer
  set search_path = pg_catalog, pg_temp
  as $$
declare
  modelos bigint[] := '{}';
begin
  if tg_op <> 'INSERT' then
    modelos := modelos || old.id_modelo_documento_efd;
  end if;
  if tg_op <> 'DELETE' then
    modelos := modelos || new.id_modelo_documento_efd;
  end if;
  perform velor_ven.resumo_trava('velor_fis.modelo_documento_efd', modelos, 128);
  perform velor_ven.resumo_romaneio_recalcula(velor_mat.resumo_romaneio_das_entradas(array(
    select ne.sequencial_nota_entrada from velor_mat.nota_entrada ne where ne.id_modelo_documento_efd = any(modelos))));
  return null;
end
$$;

-- For the customer's trigger.
create index ix_nota_saida_cliente on velor_mat.nota_saida (codigo_cliente);

create trigger tg_romaneio_resumo_romaneio
  after insert or delete or update of sequencial_romaneio, codigo_empresa on velor_ven.romaneio
  for each row execute function velor_ven.tg_romaneio_resumo_romaneio();
create trigger tg_pedido_resumo_romaneio
  after insert or delete or update of sequencial_pedido, sequencial_romaneio, codigo_cliente, codigo_empresa,
                                      data_entrega, situacao on velor_ven.pedido
  for each row execute function velor_ven.tg_pedido_resumo_romaneio();
create trigger tg_cliente_resumo_romaneio
  after insert or delete or update of codigo_cliente, uf on velor_fin.cliente
  for each row execute function velor_fin.tg_cliente_resumo_romaneio();
create trigger tg_nota_saida_resumo_romaneio
  after insert or delete or update of sequencial_nota_saida, sequencial_pedido, sequencial_romaneio, codigo_cliente,
                                      codigo_empresa, situacao, valor_total on velor_mat.nota_saida
  for each row execute function velor_mat.tg_nota_saida_resumo_romaneio();
create trigger tg_resumo_pedido_resumo_romaneio
  after insert or delete or update on velor_ven.resumo_pedido
  for each row execute function velor_ven.tg_resumo_pedido_resumo_romaneio();
create trigger tg_nota_entrada_documentos_resumo_romaneio
  after insert or delete or update of nota_saida_relacionada, sequencial_nota_entrada, np_numero_nota_fiscal_produtor,
                                      tipo on velor_mat.nota_entrada_documentos
  for each row execute function velor_mat.tg_nota_entrada_documentos_resumo_romaneio();
create trigger tg_nota_entrada_resumo_romaneio
  after insert or delete or update of sequencial_nota_entrada, codigo_empresa, situacao, valor_total,
                                      id_modelo_documento_efd on velor_mat.nota_entrada
  for each row execute function velor_mat.tg_nota_entrada_resumo_romaneio();
create trigger tg_modelo_documento_efd_resumo_romaneio
  after insert or delete or update of id_modelo_documento_efd, codigo_modelo_documento on velor_fis.modelo_documento_efd
  for each row execute function velor_fis.tg_modelo_documento_efd_resumo_romaneio();

-- No one but the owner runs them: new functions are everyone's to execute
-- until said otherwise, and the order summary's recompute was the desks'.
revoke execute on function velor_ven.resumo_pedido_recalcula(bigint[]), velor_ven.resumo_romaneio_recalcula(bigint[]),
  velor_ven.resumo_trava(text, bigint[], integer), velor_mat.resumo_romaneio_das_entradas(bigint[]),
  velor_ven.tg_romaneio_resumo_romaneio(), velor_ven.tg_pedido_resumo_romaneio(),
  velor_fin.tg_cliente_resumo_romaneio(), velor_mat.tg_nota_saida_resumo_romaneio(),
  velor_ven.tg_resumo_pedido_resumo_romaneio(), velor_mat.tg_nota_entrada_documentos_resumo_romaneio(),
  velor_mat.tg_nota_entrada_resumo_romaneio(), velor_fis.tg_modelo_documento_efd_resumo_romaneio()
  from public;
do $$
begin
  execute format('revoke execute on function velor_ven.resumo_pedido_recalcula(bigint[]) from %I',
                 velor.papel_mesas());
end
$$;

-- Every load's figures, from this database's own rows.
delete from velor_ven.resumo_romaneio;
select velor_ven.resumo_romaneio_recalcula(array(select r.sequencial_romaneio from velor_ven.romaneio r));
