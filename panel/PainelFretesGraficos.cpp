#include "PainelFretesGraficos.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QHorizontalBarSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace painel {
namespace {

// Ties a bar set's hover and click to the groups behind its bars.
void ligar(QBarSet* set, Grafico grafico, std::vector<QString> dicas, std::vector<QString> chaves,
           const CliqueGrafico& clique)
{
    QObject::connect(set, &QBarSet::hovered, set, [dicas = std::move(dicas)](bool sobre, int i) {
        if (sobre && i >= 0 && i < int(dicas.size()))
            QToolTip::showText(QCursor::pos(), dicas[size_t(i)]);
        else
            QToolTip::hideText();
    });
    if (clique)
        QObject::connect(set, &QBarSet::clicked, set, [grafico, chaves = std::move(chaves), clique](int i) {
            if (i >= 0 && i < int(chaves.size()))
                clique(grafico, chaves[size_t(i)]);
        });
}

void eixos(QChart* chart, QAbstractSeries* series, const QStringList& categorias, double maximo, Qt::Alignment lado,
           const QString& formato)
{
    auto* cat = new QBarCategoryAxis;
    cat->append(categorias);
    QFont pequena = cat->labelsFont();
    pequena.setPointSizeF(7);
    cat->setLabelsFont(pequena);
    auto* val = new QValueAxis;
    val->setLabelFormat(formato);
    if (formato == QLatin1String("%d")) {
        // Counts: one tick per whole number while they are few.
        const int topo = std::max(1, int(std::ceil(maximo)));
        val->setRange(0, topo);
        val->setTickCount(topo <= 10 ? topo + 1 : 6);
        if (topo > 10)
            val->applyNiceNumbers();
    } else {
        val->setRange(0, maximo > 0 ? maximo * 1.1 : 1);
        val->applyNiceNumbers();
    }
    const bool horizontal = lado == Qt::AlignLeft;
    chart->addAxis(cat, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(val, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(cat);
    series->attachAxis(val);
}

} // namespace

QString tituloGrafico(Grafico grafico, int language)
{
    static const char* const titulos[3][3] = {
        {"Frete por tonelada (R$/t) por transportadora", "Flete por tonelada (R$/t) por transportista",
         "Freight per tonne (R$/t) by carrier"},
        {"Frete e frete pago por mês", "Flete y flete pagado por mes", "Freight and paid freight by month"},
        {"Distribuição da ocupação das cargas", "Distribución de la ocupación de las cargas",
         "Load occupancy distribution"},
    };
    const int l = language >= 1 && language <= 3 ? language - 1 : 0;
    return QString::fromUtf8(titulos[int(grafico)][l]);
}

QString dicaTransportadora(const Resumo& r)
{
    return QStringLiteral("%1\nCargas: %2\nFrete: R$ %3\nPeso: %4 t\nFrete por tonelada: R$ %5\nOcupação: %6")
        .arg(r.rotulo)
        .arg(r.cargas)
        .arg(textoValor(r.valorFrete), textoTon(r.pesoTon), textoTon(r.freteTon), textoPercentual(r.ocupacao));
}

QString dicaMes(const Resumo& r)
{
    return QStringLiteral("%1\nCargas: %2\nFrete: R$ %3\nPago por CT-e: R$ %4\nDiferença: R$ %5")
        .arg(r.rotulo)
        .arg(r.cargas)
        .arg(textoValor(r.valorFrete), textoValor(r.valorPago), textoValor(r.diferenca));
}

QString dicaFaixa(const FaixaOcupacao& f)
{
    return QStringLiteral("%1\nCargas: %2").arg(f.rotulo).arg(f.cargas);
}

QChart* criarGrafico(Grafico grafico, const Painel& p, int language, const CliqueGrafico& clique)
{
    auto* chart = new QChart;
    chart->setTitle(tituloGrafico(grafico, language));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    QStringList categorias;
    std::vector<QString> dicas, chaves;
    double maximo = 0;
    switch (grafico) {
    case Grafico::FreteTon: {
        auto* set = new QBarSet(QStringLiteral("R$/t"));
        // Bottom to top in the list's order.
        for (auto it = p.transportadoras.rbegin(); it != p.transportadoras.rend(); ++it) {
            *set << it->freteTon;
            categorias << it->rotulo.left(16);
            dicas.push_back(dicaTransportadora(*it));
            chaves.push_back(it->chave);
            maximo = std::max(maximo, it->freteTon);
        }
        auto* series = new QHorizontalBarSeries;
        series->append(set);
        chart->addSeries(series);
        ligar(set, grafico, std::move(dicas), std::move(chaves), clique);
        eixos(chart, series, categorias, maximo, Qt::AlignLeft, QStringLiteral("%.0f"));
        chart->legend()->hide();
        break;
    }
    case Grafico::Meses: {
        auto* frete = new QBarSet(language == 3 ? QStringLiteral("Freight") : language == 2 ? QStringLiteral("Flete")
                                                                                           : QStringLiteral("Frete"));
        auto* pago = new QBarSet(language == 3 ? QStringLiteral("Paid") : language == 2 ? QStringLiteral("Pagado")
                                                                                       : QStringLiteral("Pago"));
        for (const Resumo& r : p.meses) {
            *frete << r.valorFrete;
            *pago << r.valorPago;
            categorias << (r.chave.isEmpty() ? QStringLiteral("s/ data") : r.rotulo);
            dicas.push_back(dicaMes(r));
            chaves.push_back(r.chave);
            maximo = std::max({maximo, r.valorFrete, r.valorPago});
        }
        auto* series = new QBarSeries;
        series->append(frete);
        series->append(pago);
        chart->addSeries(series);
        ligar(frete, grafico, dicas, chaves, clique);
        ligar(pago, grafico, std::move(dicas), std::move(chaves), clique);
        eixos(chart, series, categorias, maximo, Qt::AlignBottom, QStringLiteral("%.0f"));
        chart->legend()->setAlignment(Qt::AlignBottom);
        break;
    }
    case Grafico::Ocupacao: {
        auto* set = new QBarSet(QStringLiteral("Cargas"));
        // Short names under the bars; the band's full name in its tip.
        static const char* const curtos[] = {"0-20%", "20-40%", "40-60%", "60-80%", "80-100%", ">100%", "s/ cap."};
        for (size_t i = 0; i < p.ocupacao.size(); ++i) {
            const FaixaOcupacao& f = p.ocupacao[i];
            *set << f.cargas;
            categorias << (i < std::size(curtos) ? QString::fromUtf8(curtos[i]) : f.rotulo);
            dicas.push_back(dicaFaixa(f));
            chaves.push_back(f.rotulo);
            maximo = std::max(maximo, double(f.cargas));
        }
        auto* series = new QBarSeries;
        series->append(set);
        chart->addSeries(series);
        ligar(set, grafico, std::move(dicas), std::move(chaves), clique);
        eixos(chart, series, categorias, maximo, Qt::AlignBottom, QStringLiteral("%d"));
        chart->legend()->hide();
        break;
    }
    }
    return chart;
}

} // namespace painel
