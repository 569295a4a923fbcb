-- Layout 4 to 5: the tables in the host's own types. Dates held as day
-- counts (the domain velor_host.data) become timestamp(0), at the nearest
-- whole second; amounts, weights and quantities held as double precision
-- become numeric(p,s), rounded to their scale. Every row is kept. Runs
-- inside the upgrade's transaction, as the owner of the objects.

-- The moment a day count stands for, at the nearest whole second, as the
-- current built-ins' velor_host.stored_date gives it. Made in the schema of
-- the built-ins of layout 4, which the upgrade then makes anew.
create function velor_host.upgrade_stored_date(d double precision) returns timestamp(0)
  language sql immutable strict
  as $$
    select (timestamp '1899-12-30' + floor(d) * interval '1 day'
            + floor((d - floor(d)) * 86400 + 0.5) * interval '1 second')::timestamp(0)
  $$;

-- The weight view and the summary's triggers name columns whose type
-- changes: they go first and come back after.
drop view velor_ven.peso_item_pedido;
drop trigger tg_item_pedido_resumo_i on velor_ven.item_pedido;
drop trigger tg_item_pedido_resumo_u on velor_ven.item_pedido;
drop trigger tg_item_pedido_resumo_d on velor_ven.item_pedido;
drop trigger tg_produto_resumo_i on velor_ven.produto;
drop trigger tg_produto_resumo_u on velor_ven.produto;
drop trigger tg_produto_resumo_d on velor_ven.produto;

-- One statement per table, so that each table is written once.
alter table velor.config_velor
  alter column tolerancia_frete_valor type numeric(15,2),
  alter column tolerancia_frete_percentual type numeric(7,2),
  alter column ocupacao_minima_carga type numeric(7,2),
  alter column fator_custo_atipico type numeric(7,2);
alter table velor_ven.transportadora
  alter column capacidade_carga type numeric(15,3);
alter table velor_ven.parametro_equipamento
  alter column km_atual type numeric(15,1);
alter table velor_ven.produto
  alter column quantidade_caixa type numeric(15,3),
  alter column peso_bruto type numeric(15,5),
  alter column peso_liquido type numeric(15,5),
  alter column volume type numeric(15,5),
  alter column preco_venda type numeric(15,2);
alter table velor_ven.romaneio
  alter column data type timestamp(0) using velor_host.upgrade_stored_date(data),
  alter column km_inicial type numeric(15,1),
  alter column km_final type numeric(15,1),
  alter column valor_frete type numeric(15,2);
alter table velor_ven.pedido
  alter column data_pedido type timestamp(0) using velor_host.upgrade_stored_date(data_pedido),
  alter column data_entrega type timestamp(0) using velor_host.upgrade_stored_date(data_entrega);
alter table velor_ven.item_pedido
  alter column quantidade type numeric(15,3),
  alter column quantidade_faturar type numeric(15,3),
  alter column quantidade_peso type numeric(15,3),
  alter column preco_unitario type numeric(15,4);
alter table velor_ven.resumo_pedido
  alter column valor_pedido type numeric(15,2);
alter table velor_fis.inconsistencia_contabilizacao
  alter column data type timestamp(0) using velor_host.upgrade_stored_date(data);
alter table velor_fin.titulo_receber
  alter column data_emissao type timestamp(0) using velor_host.upgrade_stored_date(data_emissao),
  alter column data_vencimento type timestamp(0) using velor_host.upgrade_stored_date(data_vencimento),
  alter column valor type numeric(15,2);
alter table velor_mat.nota_saida
  alter column data_emissao type timestamp(0) using velor_host.upgrade_stored_date(data_emissao),
  alter column data_saida type timestamp(0) using velor_host.upgrade_stored_date(data_saida),
  alter column total_produtos type numeric(15,2),
  alter column valor_total type numeric(15,2);
alter table velor_mat.nota_entrada
  alter column data_emissao type timestamp(0) using velor_host.upgrade_stored_date(data_emissao),
  alter column data_entrada type timestamp(0) using velor_host.upgrade_stored_date(data_entrada),
  alter column valor_total type numeric(15,2);
alter table velor_fro.equipamento
  alter column capacidade_carga type numeric(15,3);
alter table velor_pec.frete_ctrc
  alter column data_emissao type timestamp(0) using velor_host.upgrade_stored_date(data_emissao),
  alter column codigo_natureza_operacao type numeric(4),
  alter column qtde_volumes type numeric(15,3),
  alter column peso_fatura type numeric(15,3),
  alter column m3_litros type numeric(15,3),
  alter column total_fatura type numeric(15,2),
  alter column peso_frete type numeric(15,3),
  alter column valor_subtotal type numeric(15,2),
  alter column valor_sec_cat type numeric(15,2),
  alter column valor_despesas type numeric(15,2),
  alter column valor_pedagio type numeric(15,2),
  alter column valor_outros type numeric(15,2),
  alter column valor_total type numeric(15,2),
  alter column base_calculo type numeric(15,2),
  alter column aliquota type numeric(5,2),
  alter column valor_icms type numeric(15,2);

-- The weight view as a new database has it, in doubles over the decimals.
create view velor_ven.peso_item_pedido as
select i.sequencial_pedido,
       case when pr.quantidade_caixa = 1 then
              case when i.expedido not in (0, 1) then null
                   when i.quantidade_peso <> 0 then i.quantidade_peso::double precision
                   when i.quantidade_peso = 0 and i.expedido = 1 and i.modo_embarque = 'L' then 0
                   when i.quantidade_peso = 0 and i.tipo_unidade_medida = 'P' then i.quantidade::double precision
                   when i.quantidade_peso = 0 then i.quantidade::double precision * pr.peso_liquido::double precision
              end
            else i.quantidade_faturar::double precision / pr.quantidade_caixa::double precision
                 * prp.peso_bruto::double precision end peso_bruto
  from velor_ven.item_pedido i
  join velor_ven.produto pr on pr.codigo_produto = i.codigo_produto
  left join velor_ven.produto prp on prp.codigo_material = pr.codigo_material
                                 and prp.quantidade_caixa = 1
                                 and pr.quantidade_caixa <> 1
 where i.quantidade_faturar > 0;
alter view velor_ven.peso_item_pedido set (security_invoker = true);
do $$
begin
  execute format('grant select on velor_ven.peso_item_pedido to %I', velor.papel_mesas());
end
$$;

create trigger tg_item_pedido_resumo_i after insert on velor_ven.item_pedido
  for each row execute function velor_ven.tg_item_pedido_resumo();
create trigger tg_item_pedido_resumo_u
  after update of sequencial_pedido, codigo_produto, quantidade, quantidade_faturar, quantidade_peso,
                  tipo_unidade_medida, expedido, modo_embarque, preco_unitario on velor_ven.item_pedido
  for each row execute function velor_ven.tg_item_pedido_resumo();
create trigger tg_item_pedido_resumo_d after delete on velor_ven.item_pedido
  for each row execute function velor_ven.tg_item_pedido_resumo();
create trigger tg_produto_resumo_i after insert on velor_ven.produto
  for each row execute function velor_ven.tg_produto_resumo();
create trigger tg_produto_resumo_u
  after update of codigo_produto, codigo_material, quantidade_caixa, peso_bruto, peso_liquido on velor_ven.produto
  for each row execute function velor_ven.tg_produto_resumo();
create trigger tg_produto_resumo_d after delete on velor_ven.produto
  for each row execute function velor_ven.tg_produto_resumo();

-- The summary from the rounded weights and prices, as a new database
-- computes it.
select velor_ven.resumo_pedido_recalcula(array(select sequencial_pedido from velor_ven.resumo_pedido));

-- The queued reasons of a failed posting are written as dates.
create or replace function velor_fis.pkg_inconsistencia_contabil__grava_inconsistencia() returns void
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

-- Brazilian conventions for the session's TO_CHAR, TO_DATE and TO_NUMBER:
-- dates, and numbers with a decimal comma and a dot between groups.
create or replace function velor.set_nls_parameters() returns void
  language plpgsql
  as $$
begin
  perform set_config('velor.nls_date_language', 'BRAZILIAN PORTUGUESE', false);
  perform set_config('velor.nls_date_format', 'DD/MM/YYYY', false);
  perform set_config('velor.nls_numeric_characters', ',.', false);
end
$$;
