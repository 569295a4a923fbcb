// Builds the large demo database (about 20,000 loads and 1,000,000 order
// items) in a temporary folder and times its generation and a join over
// orders and items like the one of the shipped-loads consultation.
// Usage: bench_demo [loads]

#include "embedded/EmbeddedDatabase.h"

#include "db/engine/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

// Builds the demo database in a temporary folder and times its generation, with the load count
// taken from the first argument or 20,000 by default. It then opens that database and prints how
// many loads and order items it holds. Finally it times a join that totals, for each load, its
// distinct clients, its items' weight and its orders' value.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // toInt gives 0 for an argument that is not a number, so "abc" asks for a database of 0 loads.
    const int loads = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    // The folder and the database built in it are removed when main returns.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    const QString folder = dir.filePath("demo");
    try {
        QElapsedTimer timer;
        timer.start();
        embedded::DemoOptions options;
        options.referenceDay = embedded::kDefaultReferenceDay;
        embedded::createDatabase(folder, loads, options);
        // Taken before the database is opened, so this figure counts generation alone.
        const qint64 generation = timer.elapsed();

        auto conn = embedded::openDatabase(folder, "VELOR", "");
        auto count = conn->prepare("select (select count(*) from velor_ven.romaneio), "
                                   "(select count(*) from velor_ven.item_pedido) from dual", {});
        count->step();
        std::printf("generation: %lld ms (%lld loads, %lld items)\n", static_cast<long long>(generation),
                    count->value(0).toLongLong(), count->value(1).toLongLong());

        // Restarted so that the join's figure leaves out the opening and the counting query.
        timer.restart();
        db::ParamValues params;
        // The window runs from 400 days before the reference day to the reference day; "between"
        // includes both ends, so it spans 401 days.
        params.set("data_inicial", {db::DataType::DateTime, embedded::kDefaultReferenceDay - 400});
        params.set("data_final", {db::DataType::DateTime, embedded::kDefaultReferenceDay});
        auto join = conn->prepare(
            "select r.sequencial_romaneio, count(distinct p.codigo_cliente) entregas, sum(it.peso) peso, "
            "sum(velor_ven.valor_pedido(p.sequencial_pedido)) valor "
            "from velor_ven.romaneio r, velor_ven.pedido p, "
            "(select i.sequencial_pedido, sum(nvl(i.quantidade_peso, 0)) peso from velor_ven.item_pedido i "
            "  where i.quantidade_faturar > 0 group by i.sequencial_pedido) it "
            "where p.sequencial_romaneio = r.sequencial_romaneio and it.sequencial_pedido = p.sequencial_pedido "
            "and p.situacao <> 'C' and trunc(r.data) between :data_inicial and :data_final "
            "and VELOR.PERMISSAO_EMPRESA(r.codigo_empresa) = 1 "
            "group by r.sequencial_romaneio order by r.sequencial_romaneio",
            params);
        long long rows = 0;
        // The timer stops only after every row has been stepped through, so the figure covers
        // fetching the whole result, not just preparing it.
        while (join->step())
            ++rows;
        std::printf("join over loads, orders and items: %lld ms (%lld rows)\n",
                    static_cast<long long>(timer.elapsed()), rows);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
