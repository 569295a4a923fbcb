/*
 * Checks the demo-data generator on fresh in-memory embedded databases. `demo` opens a database
 * and fills it from a seed and a load count. `digest` reduces every generated row to one hash, so
 * two databases can be compared as a single value. The tests use these to show three things: equal
 * seeds give equal data, the reference day bounds the load dates, and a default-sized demo has at
 * least one row for each case listed.
 */
#include "TestSupport.h"

#include "embedded/EmbeddedDatabase.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

// A digest of every row of every table, in key order.
QByteArray digest(db::Connection& conn)
{
    // SHA-256 is fed each table's name and then every cell's text followed by '|'. Equal digests
    // therefore mean equal content in equal order. The separator keeps cells "ab","c" apart from
    // "a","bc".
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Schemas come in the order schemaNames gives them, and tables are sorted by name. The hash
    // therefore does not depend on the order in which tables were created.
    for (const QString& schema : embedded::schemaNames()) {
        // The table names are read to the end into a list before any row query on those tables is
        // prepared.
        auto tables = conn.prepare(QString("select name from %1.sqlite_master where type = 'table' order by name").arg(schema), {});
        QStringList names;
        while (tables->step())
            names << tables->value(0).toString();
        for (const QString& t : names) {
            // SQLite's internal tables are skipped, and so are usuario and papel, so rows in those
            // two tables never change the digest.
            if (t.startsWith("sqlite_") || t == "usuario" || t == "papel")
                continue;
            // Rows are sorted by their first two columns, so the digest does not depend on storage
            // order. Every hashed table must have at least two columns for this ORDER BY to be
            // accepted.
            auto rows = conn.prepare(QString("select * from %1.%2 order by 1, 2").arg(schema, t), {});
            // The name goes in before the rows, so an empty table still adds to the hash. It also
            // means rows cannot be mistaken for those of a neighbouring table.
            hash.addData(t.toUtf8());
            while (rows->step())
                for (int i = 0; i < rows->columnCount(); ++i)
                    hash.addData(rows->value(i).toString().toUtf8() + '|');
        }
    }
    // Returns the raw 32-byte SHA-256 value, not hex text.
    return hash.result();
}

// Each call opens its own new in-memory database, so databases built by separate calls share
// nothing. With no count given, 40 loads are generated.
std::unique_ptr<db::Connection> demo(unsigned seed, int loads = 40)
{
    auto conn = embedded::openMemoryDatabase("VELOR");
    embedded::DemoOptions o;
    o.loads = loads;
    o.seed = seed;
    // Every option other than the load count and the seed keeps its default value.
    embedded::generateDemoData(*conn, o);
    return conn;
}

TEST(DemoData, SameSeedSameData)
{
    // a and b use the same seed and must hash equal. c differs only in its seed and must hash
    // differently, which shows the seed actually reaches the generated rows.
    auto a = demo(7), b = demo(7), c = demo(8);
    EXPECT_EQ(digest(*a), digest(*b));
    EXPECT_NE(digest(*a), digest(*c));
}

TEST(DemoData, ReferenceDayPlacesTheNewestLoads)
{
    auto conn = embedded::openMemoryDatabase("VELOR");
    embedded::DemoOptions o;
    // Dates are compared as day numbers after trunc, so the generator stores day counts with a
    // time fraction. With 45000 as the reference day, every load must fall between 44600 and
    // 45000, and at least one must land exactly on 45000.
    o.referenceDay = 45000;
    embedded::generateDemoData(*conn, o);
    // trunc drops the time-of-day fraction, so a load at any hour of day 45000 counts as that day.
    EXPECT_EQ(queryValue(*conn, "select max(trunc(data)) from velor_ven.romaneio").toDouble(), 45000.0);
    EXPECT_GE(queryValue(*conn, "select min(trunc(data)) from velor_ven.romaneio").toDouble(), 45000.0 - 400);
}

// Each row names a situation the shipped-loads consultation tells apart and
// a query that counts the demo rows in that situation.
TEST(DemoData, SmallDemoCoversEveryCase)
{
    // Only the seed is fixed; the load count and the reference day stay at their defaults. The
    // "loads of the reference day" case counts loads on day 46006, so it passes only when the
    // default reference day produces loads on that day.
    auto conn = demo(20261215);
    // Each query returns a count that must be positive. The "count(distinct x) - N" form turns
    // "more than N distinct values" into "above zero". For example, three company cities give 3 -
    // 2 = 1, which passes, while two give 0, which fails.
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"several company cities", "select count(distinct cidade) - 2 from velor_fis.empresa"},
        {"permissions of the demo user", "select count(*) from velor.usuario_empresa where usuario = 'VELOR'"},
        {"customers in several states", "select count(distinct uf) - 3 from velor_fin.cliente"},
        {"carriers with capacity", "select count(*) from velor_ven.transportadora where capacidade_carga > 0"},
        {"own fleet with fleet record",
         "select count(*) from velor_ven.romaneio r join velor_fro.equipamento e on e.codigo_equipamento = r.codigo_veiculo where r.tipo_transporte = 'PR'"},
        {"own fleet without fleet record",
         "select count(*) from velor_ven.romaneio r where r.tipo_transporte = 'PR' and r.codigo_veiculo is not null and not exists "
         "(select 1 from velor_fro.equipamento e where e.codigo_equipamento = r.codigo_veiculo)"},
        {"third party with fleet record",
         "select count(*) from velor_ven.romaneio r join velor_fro.equipamento e on e.codigo_equipamento = r.codigo_veiculo where r.tipo_transporte = 'TE'"},
        {"third party without fleet record",
         "select count(*) from velor_ven.romaneio r where r.tipo_transporte = 'TE' and not exists "
         "(select 1 from velor_fro.equipamento e where e.codigo_equipamento = r.codigo_veiculo)"},
        {"load without transport type", "select count(*) from velor_ven.romaneio where tipo_transporte is null"},
        {"load without region", "select count(*) from velor_ven.romaneio where sequencial_regiao_venda is null"},
        {"load without carrier", "select count(*) from velor_ven.romaneio where sequencial_transportadora is null"},
        {"load without vehicle", "select count(*) from velor_ven.romaneio where codigo_veiculo is null"},
        {"load without orders",
         "select count(*) from velor_ven.romaneio r where not exists (select 1 from velor_ven.pedido p where p.sequencial_romaneio = r.sequencial_romaneio)"},
        {"freight empty", "select count(*) from velor_ven.romaneio where valor_frete is null"},
        {"freight zero", "select count(*) from velor_ven.romaneio where valor_frete = 0"},
        {"loads of the reference day", "select count(*) from velor_ven.romaneio where trunc(data) = 46006"},
        {"cancelled orders", "select count(*) from velor_ven.pedido where situacao = 'C'"},
        {"orders without invoice",
         "select count(*) from velor_ven.pedido p where not exists (select 1 from velor_mat.nota_saida n where n.sequencial_pedido = p.sequencial_pedido)"},
        {"orders with two invoices",
         "select count(*) from (select sequencial_pedido from velor_mat.nota_saida where sequencial_pedido > 0 group by sequencial_pedido having count(*) > 1)"},
        {"customer with two orders in a load",
         "select count(*) from (select sequencial_romaneio from velor_ven.pedido group by sequencial_romaneio, codigo_cliente having count(*) > 1)"},
        {"items shipped", "select count(*) from velor_ven.item_pedido where expedido = 1"},
        {"items not shipped", "select count(*) from velor_ven.item_pedido where expedido = 0"},
        {"items neither", "select count(*) from velor_ven.item_pedido where expedido not in (0, 1)"},
        {"weight empty", "select count(*) from velor_ven.item_pedido where quantidade_peso is null"},
        {"weight zero shipped L",
         "select count(*) from velor_ven.item_pedido where quantidade_peso = 0 and expedido = 1 and modo_embarque = 'L'"},
        {"weight zero otherwise",
         "select count(*) from velor_ven.item_pedido where quantidade_peso = 0 and modo_embarque <> 'L'"},
        {"sold by unit", "select count(*) from velor_ven.item_pedido where tipo_unidade_medida <> 'P'"},
        {"nothing to invoice", "select count(*) from velor_ven.item_pedido where quantidade_faturar = 0"},
        {"box items with their unit product",
         "select count(*) from velor_ven.item_pedido i join velor_ven.produto pr on pr.codigo_produto = i.codigo_produto "
         "join velor_ven.produto prp on prp.codigo_material = pr.codigo_material and prp.quantidade_caixa = 1 "
         "where pr.quantidade_caixa > 1 and i.quantidade_faturar > pr.quantidade_caixa"},
        {"box items below one box",
         "select count(*) from velor_ven.item_pedido i join velor_ven.produto pr on pr.codigo_produto = i.codigo_produto "
         "where pr.quantidade_caixa > 1 and i.quantidade_faturar between 1 and pr.quantidade_caixa - 1"},
        {"cancelled invoices", "select count(*) from velor_mat.nota_saida where situacao = 'C'"},
        {"invoices with empty state and divergence",
         "select count(*) from velor_mat.nota_saida n where n.situacao is null and exists (select 1 from velor_mat.nota_saida_divergencia d where d.sequencial_nota_saida = n.sequencial_nota_saida)"},
        {"invoices with empty state without divergence",
         "select count(*) from velor_mat.nota_saida n where n.situacao is null and not exists (select 1 from velor_mat.nota_saida_divergencia d where d.sequencial_nota_saida = n.sequencial_nota_saida)"},
        {"invoice total zero", "select count(*) from velor_mat.nota_saida where valor_total = 0 and sequencial_romaneio > 0"},
        {"invoices without electronic record", "select count(*) from velor_mat.nota_saida where id_nota_fiscal is null"},
        {"electronic records of another issuer", "select count(*) from velor_nfe.nota_fiscal where emitente <> 0"},
        {"reissued invoice", "select count(*) from velor_mat.nota_saida where id_nota_fiscal_referencia is not null"},
        {"transport document over several invoices",
         "select count(*) from (select d.sequencial_nota_entrada from velor_mat.nota_entrada_documentos d join velor_mat.nota_entrada ne "
         "on ne.sequencial_nota_entrada = d.sequencial_nota_entrada join velor_fis.modelo_documento_efd m on m.id_modelo_documento_efd = ne.id_modelo_documento_efd "
         "where m.codigo_modelo_documento = '57' group by d.sequencial_nota_entrada having count(*) > 2)"},
        {"cancelled transport documents", "select count(*) from velor_mat.nota_entrada where situacao = 'C'"},
        {"links of kind C", "select count(*) from velor_mat.nota_entrada_documentos where tipo = 'C'"},
        {"links to producer invoices", "select count(*) from velor_mat.nota_entrada_documentos where np_numero_nota_fiscal_produtor is not null"},
        {"received documents of another model",
         "select count(*) from velor_mat.nota_entrada ne join velor_fis.modelo_documento_efd m on m.id_modelo_documento_efd = ne.id_modelo_documento_efd where m.codigo_modelo_documento <> '57'"},
        {"transport document on a load with freight zero",
         "select count(*) from velor_ven.romaneio r join velor_mat.nota_saida n on n.sequencial_romaneio = r.sequencial_romaneio "
         "join velor_mat.nota_entrada_documentos d on d.nota_saida_relacionada = n.sequencial_nota_saida where r.valor_frete = 0"},
        {"freight with rural sender", "select count(*) from velor_pec.frete_ctrc where propriedade_rural_remetente = 1"},
        {"freight with rural recipient and typed address",
         "select count(*) from velor_pec.frete_ctrc where propriedade_rural_destinatario = 1 and endereco_destinatario is not null"},
        {"freight with rural recipient without typed address",
         "select count(*) from velor_pec.frete_ctrc where propriedade_rural_destinatario = 1 and endereco_destinatario is null"},
        {"freight with ordinary parties",
         "select count(*) from velor_pec.frete_ctrc where nvl(propriedade_rural_remetente, 0) = 0 and nvl(propriedade_rural_destinatario, 0) = 0"},
        {"freight paid by each party", "select count(distinct quempaga) - 2 from velor_pec.frete_ctrc"},
        {"freight in each situation", "select count(distinct situacao) - 2 from velor_pec.frete_ctrc"},
        {"freight without freight invoice", "select count(*) from velor_pec.frete_ctrc where sequencial_nota_saida_frete is null"},
        {"observation with line breaks", "select count(*) from velor_pec.frete_ctrc where instr(observacao, char(10)) > 0"},
        {"receivable of kind AV",
         "select count(*) from velor_fin.relacionamento_titulo_receber rc join velor_fin.titulo_receber tr on tr.sequencial_titulo_receber = rc.sequencial_titulo_receber "
         "join velor_fin.especie_cobranca ec on ec.id_especie_cobranca = tr.id_especie_cobranca where ec.tipo = 'AV'"},
        {"receivable of another kind",
         "select count(*) from velor_fin.relacionamento_titulo_receber rc join velor_fin.titulo_receber tr on tr.sequencial_titulo_receber = rc.sequencial_titulo_receber "
         "join velor_fin.especie_cobranca ec on ec.id_especie_cobranca = tr.id_especie_cobranca where ec.tipo <> 'AV'"},
        {"freight invoice without receivable",
         "select count(*) from velor_pec.frete_ctrc f where f.sequencial_nota_saida_frete is not null and not exists "
         "(select 1 from velor_fin.relacionamento_titulo_receber rc where rc.sequencial_nota_saida = f.sequencial_nota_saida_frete)"},
        {"rural properties found through zip code and city",
         "select count(*) from velor_pec.propriedade_rural p join velor_fin.cep c on c.cep = p.cep join velor_fin.cidade ci on ci.codigo_cidade = c.codigo_cidade"},
    };
    // If a query returns no row, queryValue yields an invalid QVariant, which converts to 0 and
    // fails the check. The streamed name tells which case failed.
    for (const auto& c : cases)
        EXPECT_GT(queryValue(*conn, QString::fromUtf8(c.sql)).toLongLong(), 0) << c.name;
}

} // namespace
