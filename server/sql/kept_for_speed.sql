-- What the database keeps up to date so that the shipped-loads consultation
-- reads a year of loads without weighing every item again: the same
-- summary, view, index and triggers as the embedded database keeps.
--
-- resumo_pedido holds the weight of each order's items to invoice
-- (quantidade_faturar greater than 0), NULL when none of them weighs anything
-- known, and the order's value as velor_ven.valor_pedido gives it;
-- peso_item_pedido gives each such item's weight. Triggers recompute an
-- order's row from its items whenever an item is inserted, updated or
-- deleted, and the rows of every order holding items of a product's material
-- (old and new) whenever a product is. The table is made with the schema and
-- filled by the bulk copy of a new database (the embedded generator's own
-- rows, whose values are then priced again by this database's own
-- valor_pedido); its view, triggers and index come after the copy.

create index ix_pedido_romaneio_cliente on velor_ven.pedido (sequencial_romaneio, codigo_cliente);

update velor_ven.resumo_pedido set valor_pedido = velor_ven.valor_pedido(sequencial_pedido);

-- The weights are computed in doubles from the decimal columns, as the
-- embedded engine computes them, so the summary holds the same figures.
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

-- velor_ven.resumo_pedido_recalcula, which these triggers call, is made by
-- kept_figures.sql with the other recomputes of kept rows, all of them safe
-- under concurrent writers in the same way.

create function velor_ven.tg_item_pedido_resumo() returns trigger
language plpgsql as $$
begin
  if tg_op = 'INSERT' then
    perform velor_ven.resumo_pedido_recalcula(array[new.sequencial_pedido]);
  elsif tg_op = 'UPDATE' then
    perform velor_ven.resumo_pedido_recalcula(array[old.sequencial_pedido, new.sequencial_pedido]);
  else
    perform velor_ven.resumo_pedido_recalcula(array[old.sequencial_pedido]);
  end if;
  return null;
end
$$;

create function velor_ven.tg_produto_resumo() returns trigger
language plpgsql as $$
declare
  codigos bigint[];
  materiais bigint[];
begin
  if tg_op = 'INSERT' then
    codigos := array[new.codigo_produto];
    materiais := array[new.codigo_material];
  elsif tg_op = 'UPDATE' then
    codigos := array[old.codigo_produto, new.codigo_produto];
    materiais := array[old.codigo_material, new.codigo_material];
  else
    codigos := array[old.codigo_produto];
    materiais := array[old.codigo_material];
  end if;
  perform velor_ven.resumo_pedido_recalcula(array(
    select distinct i.sequencial_pedido from velor_ven.item_pedido i
     where i.codigo_produto = any(codigos)
        or i.codigo_produto in (select pr.codigo_produto from velor_ven.produto pr
                                 where pr.codigo_material = any(materiais))));
  return null;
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
