// The figures the database keeps per load (velor_ven.resumo_romaneio) stay
// those the shipped-loads statement computes from the rows behind each load,
// whatever row of whatever source table changes: the statement gives the
// same rows reading the kept figures as computing every load itself.

#include "LoadsFixture.h"

#include "CargasExpedidasSql.h"
#include "db/dataset/Query.h"

namespace {

// Runs the shipped-loads statement twice on the same data, once reading the figures kept in
// velor_ven.resumo_romaneio and once with every kept row marked so the statement computes each
// load itself, and compares the two results as lists of text rows.
class LoadFiguresTest : public LoadsFixture {
protected:
    // Every column of every row of the statement over the fixture's days.
    QStringList consultation()
    {
        // A fresh query for each call, so every call reads the data as it stands after the latest
        // change.
        db::Query q;
        q.sql().setLines(cargas::romaneioStatement());
        // The filter fields are carrier, first day, last day, company and vehicle, as in the
        // statement tests' filter cases. Carrier 0, company 0 (every permitted company) and
        // vehicle 0 select no single one. Days D-5 to D+5 take in loads 1105 (45999.9) and 1106
        // (46001) as well as day D.
        cargas::bindFiltro(q, {0, kDia - 5, kDia + 5, 0, 0});
        q.open();
        QStringList rows;
        // The names are read once, so each row lists its columns in the statement's own order.
        const QStringList names = q.fieldNames();
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (const QString& name : names) {
                db::Field& f = q.fieldByName(name);
                // Each value carries its field's data type as well as its text. A figure that
                // keeps its text but changes type between the kept and computed paths still makes
                // the rows differ. A null prints as "null" instead of an empty value.
                row << QStringLiteral("%1=%2:%3")
                           .arg(name)
                           .arg(int(f.dataType()))
                           .arg(f.isNull() ? QStringLiteral("null") : f.value().toString());
            }
            // Rows are appended in the order the statement returns them, so the comparison also
            // checks that both paths sort the loads alike.
            rows << row.join(u' ');
        }
        return rows;
    }

    // The same, with every load computed by the statement itself.
    QStringList consultationComputed()
    {
        // The savepoint is nested inside whatever savepoint the caller holds. Rolling back to it
        // undoes only the clearing of empresa_unica and leaves a test case's change in place.
        // Releasing it afterwards keeps savepoints from piling up over the cases.
        run("savepoint computed; update velor_ven.resumo_romaneio set empresa_unica = 0;");
        QStringList rows = consultation();
        run("rollback to computed; release computed;");
        return rows;
    }

    // Counts kept rows matching a condition that is appended verbatim to the select, so the caller
    // writes it in SQL.
    int kept(const QString& where)
    {
        db::Query q;
        q.sql().setLines({QStringLiteral("select count(*) n from velor_ven.resumo_romaneio where ") + where});
        q.open();
        // The count is read through the alias n of the select.
        return int(q.fieldByName("N").asInteger());
    }
};

TEST_F(LoadFiguresTest, EveryChangeOfARowBehindALoadKeepsItsFiguresExact)
{
    // Each change is one SQL string and may hold several statements separated by semicolons. It
    // touches a row that some load of the period reads. For example, invoice 1 moved to company 3
    // belongs to load 1001 of company 1, so that case names 1001 in mixed.
    const struct {
        const char* name;
        const char* change;
        int mixed;  // a load that no longer has every row of its own company, or 0
    } cases[] = {
        {"a new load with an order and its invoice",
         "insert into velor_ven.romaneio (sequencial_romaneio, codigo_empresa, data, sequencial_transportadora, "
         "codigo_veiculo, tipo_transporte, valor_frete) values (1200, 1, 46001, 10, 100, 'PR', 70);"
         "insert into velor_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio, "
         "data_entrega, situacao) values (20, 1, 502, 1200, 46003, 'A');"
         "insert into velor_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_produto, quantidade, "
         "quantidade_faturar, quantidade_peso, tipo_unidade_medida, preco_unitario, expedido) "
         "values (201, 20, 1, 8, 8, 80, 'U', 2.5, 1);"
         "insert into velor_mat.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, "
         "sequencial_romaneio, sequencial_pedido, sequencial_categoria_pedido, situacao, valor_total) "
         "values (20, 1, 502, 1200, 20, 1, 'A', 25);",
         0},
        {"a load of another company", "update velor_ven.romaneio set codigo_empresa = 2 where sequencial_romaneio = 1001",
         1001},
        {"a load removed", "delete from velor_ven.romaneio where sequencial_romaneio = 1004", 0},
        {"an order added with another customer",
         "insert into velor_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio, "
         "data_entrega, situacao) values (21, 1, 503, 1004, 46009, 'A')",
         0},
        {"an order moved to another load", "update velor_ven.pedido set sequencial_romaneio = 1001 where sequencial_pedido = 4",
         0},
        {"an order of another customer", "update velor_ven.pedido set codigo_cliente = 503 where sequencial_pedido = 3", 0},
        {"an order's delivery date", "update velor_ven.pedido set data_entrega = 46010 where sequencial_pedido = 9", 0},
        {"an order cancelled", "update velor_ven.pedido set situacao = 'C' where sequencial_pedido = 3", 0},
        {"an order of another company", "update velor_ven.pedido set codigo_empresa = 2 where sequencial_pedido = 1", 1001},
        {"a load's only order removed", "delete from velor_ven.pedido where sequencial_pedido = 8", 0},
        {"a customer removed", "delete from velor_fin.cliente where codigo_cliente = 502", 0},
        {"a customer's state", "update velor_fin.cliente set uf = 'AM' where codigo_cliente = 501", 0},
        {"a customer recorded after its order",
         "insert into velor_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio, "
         "data_entrega, situacao) values (22, 1, 504, 1005, 46011, 'A');"
         "insert into velor_fin.cliente (codigo_cliente, razao_social, uf) values (504, 'Cliente Novo', 'MT')",
         0},
        {"a customer's code", "update velor_fin.cliente set codigo_cliente = 513 where codigo_cliente = 503", 0},
        {"a second invoice of an order",
         "insert into velor_mat.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, "
         "sequencial_romaneio, sequencial_pedido, sequencial_categoria_pedido, situacao, valor_total) "
         "values (21, 1, 501, 1005, 9, 1, 'A', 999)",
         0},
        {"an invoice cancelled", "update velor_mat.nota_saida set situacao = 'C' where sequencial_nota_saida = 1", 0},
        {"an invoice's total", "update velor_mat.nota_saida set valor_total = 0 where sequencial_nota_saida = 3", 0},
        {"an invoice moved to another load",
         "update velor_mat.nota_saida set sequencial_romaneio = 1001 where sequencial_nota_saida = 2", 0},
        {"an invoice of another order", "update velor_mat.nota_saida set sequencial_pedido = 9 where sequencial_nota_saida = 6",
         0},
        {"an invoice of another company", "update velor_mat.nota_saida set codigo_empresa = 3 where sequencial_nota_saida = 1",
         1001},
        {"an invoice of an unknown customer",
         "update velor_mat.nota_saida set codigo_cliente = 999 where sequencial_nota_saida = 1", 0},
        {"an invoice removed", "delete from velor_mat.nota_saida where sequencial_nota_saida = 3", 0},
        {"an item's weight", "update velor_ven.item_pedido set quantidade_peso = 2000 where sequencial_item_pedido = 11", 0},
        {"an item's price", "update velor_ven.item_pedido set preco_unitario = 7 where sequencial_item_pedido = 51", 0},
        {"an item added",
         "insert into velor_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_produto, quantidade, "
         "quantidade_faturar, quantidade_peso, tipo_unidade_medida, preco_unitario, expedido) "
         "values (202, 8, 1, 4, 4, 40, 'U', 3, 1)",
         0},
        {"an item removed", "delete from velor_ven.item_pedido where sequencial_item_pedido = 91", 0},
        {"a unit product's gross weight", "update velor_ven.produto set peso_bruto = 30 where codigo_produto = 2", 0},
        {"a document linked to an invoice of the load",
         "insert into velor_mat.nota_entrada_documentos (sequencial_documento, sequencial_nota_entrada, "
         "nota_saida_relacionada, np_numero_nota_fiscal_produtor, tipo) values (11, 201, 7, null, 'N')",
         0},
        {"a document of another company linked",
         "insert into velor_mat.nota_entrada_documentos (sequencial_documento, sequencial_nota_entrada, "
         "nota_saida_relacionada, np_numero_nota_fiscal_produtor, tipo) values (12, 207, 1, null, 'N')",
         1001},
        {"a link no longer a cancelling one",
         "update velor_mat.nota_entrada_documentos set tipo = 'N' where sequencial_documento = 3", 0},
        {"a link without its producer invoice",
         "update velor_mat.nota_entrada_documentos set np_numero_nota_fiscal_produtor = null "
         "where sequencial_documento = 4",
         0},
        {"a link to another invoice",
         "update velor_mat.nota_entrada_documentos set nota_saida_relacionada = 6 where sequencial_documento = 1", 0},
        {"a link removed", "delete from velor_mat.nota_entrada_documentos where sequencial_documento = 1", 0},
        {"a document's total", "update velor_mat.nota_entrada set valor_total = 85.5 where sequencial_nota_entrada = 201", 0},
        {"a document cancelled", "update velor_mat.nota_entrada set situacao = 'C' where sequencial_nota_entrada = 205", 0},
        {"a document of another model",
         "update velor_mat.nota_entrada set id_modelo_documento_efd = 4 where sequencial_nota_entrada = 202", 0},
        {"a document of another company",
         "update velor_mat.nota_entrada set codigo_empresa = 2 where sequencial_nota_entrada = 201", 1001},
        {"a document removed", "delete from velor_mat.nota_entrada where sequencial_nota_entrada = 205", 0},
        {"a fiscal model's code",
         "update velor_fis.modelo_documento_efd set codigo_modelo_documento = 'X7' where id_modelo_documento_efd = 4", 0},
    };
    // The baseline output on the untouched fixture. The last check compares against it once every
    // case has been rolled back.
    const QStringList before = consultation();
    // Kept and computed figures must already agree on the fixture's data before any change.
    ASSERT_EQ(before, consultationComputed());
    // With no kept row marked empresa_unica = 1, both paths would be computed and every comparison
    // below would pass trivially.
    ASSERT_GT(kept("empresa_unica = 1"), 0);
    for (const auto& c : cases) {
        // Names the failing case in each failure, since the cases share one test.
        SCOPED_TRACE(c.name);
        // Each case starts from the fixture's rows, not from the previous case's change.
        run("savepoint change;");
        run(QString::fromUtf8(c.change));
        const QStringList after = consultation();
        // After the change, the figures the database keeps must still equal what the statement
        // computes from the changed rows.
        EXPECT_EQ(after, consultationComputed());
        // A row of another company changes whose rows the load holds, not
        // its figures (this engine applies no rights to the rows).
        if (c.mixed) {
            // A row of another company must turn the load's kept row into a computed one: exactly
            // one row of that load with empresa_unica = 0.
            EXPECT_EQ(kept(QStringLiteral("empresa_unica = 0 and sequencial_romaneio = %1").arg(c.mixed)), 1);
        } else {
            // Otherwise the change must show in the output. A change the statement does not see
            // would make the equality above prove nothing.
            EXPECT_NE(after, before);
        }
        // Undoes both the change and whatever the database did to the kept figures in response,
        // then drops the savepoint.
        run("rollback to change; release change;");
    }
    // The rollbacks must have restored the kept figures too, so the output matches the one taken
    // before any case ran.
    EXPECT_EQ(consultation(), before);
}

}  // namespace
