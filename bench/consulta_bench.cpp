// Time of the shipped-loads statement on the large demo database (about
// 20,000 loads and 1,000,000 order items) for one month and for a year, and
// for the same month on a database twice that size whose extra half is older
// history: the cost must follow the loads of the period, not the size of the
// database. Each figure is the best of five runs, from opening the query to
// its last row (its first row comes with the whole result: the statement
// sorts and totals every row before it gives one). Targets: a year within
// 300 ms, a month within 50 ms, the month on the larger database at most 1.1
// times the month.
//
// Usage: bench_consulta [--plan] [--sql]
// The databases are built once into $VELOR_BENCH_DIR (kept for later runs)
// or into a temporary folder. --plan prints the engine's query plan, --sql
// the statement as the engine runs it.

#include "BenchDatabase.h"
#include "CargasExpedidasSql.h"

#include "db/embedded/SqliteConnection.h"
#include "embedded/EmbeddedDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Keys of the copied history start above every generated key; its dates lie
// before the generated 13 months.
constexpr long long kKeyOffset = 100000000;
constexpr int kDayShift = 400;

// Adds to `folder` a copy of every load with its orders, items, invoices and
// transport documents, moved kDayShift days back: twice the data, the same
// newest months.
void addOlderHistory(const QString& folder)
{
    auto conn = db::Connection::open(folder, embedded::schemaNames(), false);
    const QString k = QString::number(kKeyOffset), s = QString::number(kDayShift);
    const QString sql = QStringLiteral(R"SQL(
begin;
insert into velor_ven.romaneio (sequencial_romaneio, codigo_empresa, data, sequencial_transportadora, codigo_veiculo,
  placa_veiculo, codigo_motorista, tipo_transporte, sequencial_regiao_venda, km_inicial, km_final, valor_frete, situacao)
 select sequencial_romaneio + %1, codigo_empresa, data - %2, sequencial_transportadora, codigo_veiculo,
  placa_veiculo, codigo_motorista, tipo_transporte, sequencial_regiao_venda, km_inicial, km_final, valor_frete, situacao
 from velor_ven.romaneio where sequencial_romaneio < %1;
insert into velor_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio,
  sequencial_categoria_pedido, sequencial_setor_entrega, data_pedido, data_entrega, situacao, ordem_carregamento)
 select sequencial_pedido + %1, codigo_empresa, codigo_cliente, sequencial_romaneio + %1,
  sequencial_categoria_pedido, sequencial_setor_entrega, data_pedido - %2, data_entrega - %2, situacao, ordem_carregamento
 from velor_ven.pedido where sequencial_pedido < %1;
insert into velor_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_produto, quantidade,
  quantidade_faturar, quantidade_peso, tipo_unidade_medida, preco_unitario, expedido, modo_embarque)
 select sequencial_item_pedido + %1, sequencial_pedido + %1, codigo_produto, quantidade,
  quantidade_faturar, quantidade_peso, tipo_unidade_medida, preco_unitario, expedido, modo_embarque
 from velor_ven.item_pedido where sequencial_item_pedido < %1;
insert into velor_mat.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, sequencial_romaneio,
  sequencial_pedido, sequencial_categoria_pedido, id_nota_fiscal, id_nota_fiscal_referencia, especie, serie, documento,
  situacao, data_emissao, data_saida, total_produtos, valor_total)
 select sequencial_nota_saida + %1, codigo_empresa, codigo_cliente, sequencial_romaneio + %1,
  sequencial_pedido + %1, sequencial_categoria_pedido, id_nota_fiscal + %1, id_nota_fiscal_referencia + %1, especie,
  serie, documento, situacao, data_emissao - %2, data_saida - %2, total_produtos, valor_total
 from velor_mat.nota_saida where sequencial_nota_saida < %1;
insert into velor_nfe.nota_fiscal (id_nota_fiscal, sequencial_nota_saida, id_modelo_documento_efd, emitente, numero,
  serie, chave_acesso, situacao)
 select id_nota_fiscal + %1, sequencial_nota_saida + %1, id_modelo_documento_efd, emitente, numero, serie,
  chave_acesso, situacao
 from velor_nfe.nota_fiscal where id_nota_fiscal < %1;
insert into velor_mat.nota_saida_divergencia (sequencial_divergencia, sequencial_nota_saida, descricao)
 select sequencial_divergencia + %1, sequencial_nota_saida + %1, descricao
 from velor_mat.nota_saida_divergencia where sequencial_divergencia < %1;
insert into velor_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, id_modelo_documento_efd,
  codigo_fornecedor, especie, serie, nota_entrada, data_emissao, data_entrada, valor_total, situacao)
 select sequencial_nota_entrada + %1, codigo_empresa, id_modelo_documento_efd, codigo_fornecedor, especie, serie,
  nota_entrada, data_emissao - %2, data_entrada - %2, valor_total, situacao
 from velor_mat.nota_entrada where sequencial_nota_entrada < %1;
insert into velor_mat.nota_entrada_documentos (sequencial_documento, sequencial_nota_entrada, nota_saida_relacionada,
  np_numero_nota_fiscal_produtor, tipo)
 select sequencial_documento + %1, sequencial_nota_entrada + %1, nota_saida_relacionada + %1,
  np_numero_nota_fiscal_produtor, tipo
 from velor_mat.nota_entrada_documentos where sequencial_documento < %1;
commit;
)SQL").arg(k, s);
    conn->exec(sql);
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList({"*.db"}, QDir::Files))
        if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)))
            throw std::runtime_error(("cannot copy " + name).toStdString());
}

// The best of five runs on `folder`; `plan` prints the engine's query plan and
// `sql` the statement as the engine runs it, first.
bench::Run timeStatement(const QString& folder, const bench::Period& period, bool plan, bool sql = false)
{
    auto conn = embedded::openDatabase(folder, "VELOR", "");
    if (plan || sql) {
        db::ParamValues params;
        params.set("data_inicial", {db::DataType::DateTime, period.from});
        params.set("data_final", {db::DataType::DateTime, period.to});
        params.set("sequencial_transportadora", {db::DataType::Float, 0.0});
        params.set("codigo_empresa", {db::DataType::Float, 0.0});
        params.set("codigo_veiculo", {db::DataType::Float, 0.0});
        if (sql) {
            // The newest of the connection's prepared statements.
            const auto st = conn->prepare(cargas::romaneioStatement().join(u'\n'), params);
            std::printf("%s\n", sqlite3_sql(sqlite3_next_stmt(conn->raw(), nullptr)));
        }
        if (plan) {
            auto st = conn->prepare("explain query plan " + cargas::romaneioStatement().join(u'\n'), params);
            while (st->step())
                std::printf("  %s\n", qPrintable(st->value(3).toString()));
        }
    }
    const bench::SessionConnection connection(std::move(conn));
    return bench::timeLoads(period, 5);
}

void print(const char* what, const bench::Run& run)
{
    std::printf("%s: %lld ms (%d loads; first row at %lld ms)\n", what, static_cast<long long>(run.ms), run.rows,
                static_cast<long long>(run.firstMs));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool plan = app.arguments().contains("--plan");
    const bool sql = app.arguments().contains("--sql");
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    try {
        const bench::BenchFolder root;
        const QString large = root.path("grande");
        const QString twice = root.path("dobro");
        bench::ensureLargeDatabase(large);
        QElapsedTimer timer;
        if (!bench::holdsDatabase(twice)) {
            timer.start();
            copyFolder(large, twice);
            addOlderHistory(twice);
            std::printf("database twice the size built in %lld ms\n", static_cast<long long>(timer.elapsed()));
        }

        const bench::Period month = bench::month();
        const bench::Run monthRun = timeStatement(large, month, plan, sql);
        print("one month", monthRun);
        const bench::Run yearRun = timeStatement(large, bench::year(), false);
        print("one year", yearRun);
        const bench::Run monthTwice = timeStatement(twice, month, false);
        print("one month, database twice the size", monthTwice);
        auto ratio = [](const bench::Run& a, const bench::Run& b) {
            return double(std::max<qint64>(a.ms, 1)) / double(std::max<qint64>(b.ms, 1));
        };
        std::printf("ratio year / month: %.2f (the year has %.1f times the month's loads)\n", ratio(yearRun, monthRun),
                    double(yearRun.rows) / std::max(monthRun.rows, 1));
        std::printf("ratio twice / large for the month: %.2f\n", ratio(monthTwice, monthRun));
        const bool ok = yearRun.ms <= 300 && monthRun.ms <= 50 && ratio(monthTwice, monthRun) <= 1.1
                        && monthRun.rows == monthTwice.rows;
        std::printf("%s (year <= 300 ms, month <= 50 ms, twice / large <= 1.10)\n",
                    ok ? "within targets" : "OUTSIDE TARGETS");
        return ok ? 0 : 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
}
