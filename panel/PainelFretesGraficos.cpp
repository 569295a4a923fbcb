/*
 * Builds the panel's three bar charts: freight per tonne of the main carriers as horizontal bars,
 * the months' hired freight, paid freight and own-fleet cost side by side, and the number of loads
 * per occupancy band. criarGrafico fills the bar sets group by group and keeps, in the same order,
 * one tip text and one group key per bar. It hands them to ligar, which looks them up by the bar
 * index Qt reports, and to eixos, which builds the category and value axes. A panel without loads
 * gets only a centred message and no series.
 */
#include "PainelFretesGraficos.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QGraphicsSimpleTextItem>
#include <QLocale>
#include <QHorizontalBarSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace painel {
namespace {

// Ties a bar set's hover and click to the groups behind its bars. A hovered
// bar's figures stay shown while the pointer stays on it.
void ligar(QBarSet* set, Grafico grafico, std::vector<QString> dicas, std::vector<QString> chaves,
           const CliqueGrafico& clique)
{
    // The tip stays up for a day, so in practice it lasts until the pointer leaves the bar, which
    // hides it. An index outside the list shows nothing.
    QObject::connect(set, &QBarSet::hovered, set, [dicas = std::move(dicas)](bool sobre, int i) {
        if (sobre && i >= 0 && i < int(dicas.size()))
            QToolTip::showText(QCursor::pos(), dicas[size_t(i)], nullptr, {}, 24 * 3600 * 1000);
        else
            QToolTip::hideText();
    });
    // With an empty callback no click connection is made, so clicking a bar does nothing.
    if (clique)
        QObject::connect(set, &QBarSet::clicked, set, [grafico, chaves = std::move(chaves), clique](int i) {
            if (i >= 0 && i < int(chaves.size()))
                clique(grafico, chaves[size_t(i)]);
        });
}

// A category label that is never cut: a long name wraps at the blank
// nearest its middle.
QString rotuloInteiro(const QString& nome)
{
    // The halves are joined with "<br>", so each part is escaped. That way a "&" or "<" in a
    // carrier name shows as itself and is not read as markup.
    const QString escapado = nome.toHtmlEscaped();
    if (nome.size() <= 18)
        return escapado;
    // Example: "TRANSPORTES ALFA LTDA" has 21 characters, so the middle is 10. Its blanks are at
    // 11 and 16, and 11 wins, giving "TRANSPORTES" over "ALFA LTDA". On a tie the strict "<" keeps
    // the leftmost blank.
    const qsizetype meio = nome.size() / 2;
    qsizetype melhor = -1;
    for (qsizetype i = 0; i < nome.size(); ++i)
        if (nome[i] == u' ' && (melhor < 0 || std::abs(i - meio) < std::abs(melhor - meio)))
            melhor = i;
    // A long name without any blank stays on one line.
    if (melhor < 0)
        return escapado;
    return nome.left(melhor).toHtmlEscaped() + QStringLiteral("<br>") + nome.mid(melhor + 1).toHtmlEscaped();
}

// Category axis on the left and values at the bottom when horizontal, the reverse otherwise.
// criarGrafico adds the series to the chart before calling this, since attachAxis needs the series
// already in the chart.
void eixos(QChart* chart, QAbstractSeries* series, const QStringList& categorias, double maximo, bool horizontal,
           const QString& formato, const QString& unidade)
{
    auto* cat = new QBarCategoryAxis;
    cat->append(categorias);
    QFont pequena = cat->labelsFont();
    pequena.setPointSizeF(8);
    cat->setLabelsFont(pequena);
    auto* val = new QValueAxis;
    val->setLabelFormat(formato);
    val->setLabelsFont(pequena);
    val->setTitleText(unidade);
    QFont titulo = pequena;
    titulo.setPointSizeF(7.5);
    val->setTitleFont(titulo);
    // The unit "Cargas" selects whole-number ticks. A maximum of 7 gives the range 0–7 with 8
    // ticks. A maximum of 0 gives 0–1. A maximum of 23 gives 0–23 with 6 ticks, then rounded by
    // applyNiceNumbers.
    if (unidade == QLatin1String("Cargas")) {
        // Counts: one tick per whole number while they are few.
        const int topo = std::max(1, int(std::ceil(maximo)));
        val->setRange(0, topo);
        val->setTickCount(topo <= 10 ? topo + 1 : 6);
        if (topo > 10)
            val->applyNiceNumbers();
    } else {
        // 10% headroom above the tallest bar. Without any positive figure the range 0–1 avoids an
        // empty axis.
        val->setRange(0, maximo > 0 ? maximo * 1.1 : 1);
        val->setTickCount(horizontal ? 4 : 5);
        val->applyNiceNumbers();
    }
    chart->addAxis(cat, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(val, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(cat);
    series->attachAxis(val);
}

// Says that there is nothing to draw, in the middle of the chart.
void semDados(QChart* chart)
{
    // The text item is a child of the chart and goes away with it.
    auto* texto = new QGraphicsSimpleTextItem(QStringLiteral("Sem dados no período"), chart);
    QFont f = texto->font();
    f.setPointSizeF(10);
    texto->setFont(f);
    texto->setBrush(QColor(0x60, 0x60, 0x60));
    // Centred again on every geometry change, because the chart's final size is set only later,
    // for example by the PDF's layout.
    const auto centrar = [chart, texto] {
        const QRectF r = texto->boundingRect();
        texto->setPos((chart->size().width() - r.width()) / 2, (chart->size().height() - r.height()) / 2);
    };
    QObject::connect(chart, &QGraphicsWidget::geometryChanged, chart, centrar);
    centrar();
    chart->legend()->hide();
}

}  // namespace

// Languages 1–3 pick a column; any other value falls back to Portuguese. The row index relies on
// the order of the Grafico values matching the rows.
QString tituloGrafico(Grafico grafico, int language)
{
    static const char* const titulos[3][3] = {
        {"Frete por tonelada (R$/t) por transportadora", "Flete por tonelada (R$/t) por transportista",
         "Freight per tonne (R$/t) by carrier"},
        {"Frete, frete pago e custo da frota própria por mês", "Flete, flete pagado y costo de la flota propia por mes",
         "Freight, paid freight and own fleet cost by month"},
        {"Distribuição da ocupação das cargas", "Distribución de la ocupación de las cargas",
         "Load occupancy distribution"},
    };
    const int l = language >= 1 && language <= 3 ? language - 1 : 0;
    return QString::fromUtf8(titulos[int(grafico)][l]);
}

// For the own-fleet group the money line reads "Custo" with custoFrota, and its freteTon is then
// the cost per tonne.
QString dicaTransportadora(const Resumo& r)
{
    return QStringLiteral("%1\nCargas: %2\n%3: R$ %4\nPeso: %5 t\n%6 por tonelada: R$ %7\nOcupação: %8")
        .arg(r.rotulo)
        .arg(r.cargas)
        .arg(r.propria ? QStringLiteral("Custo") : QStringLiteral("Frete"),
             textoValor(r.propria ? r.custoFrota : r.valorFrete), textoTon(r.pesoTon),
             r.propria ? QStringLiteral("Custo") : QStringLiteral("Frete"), textoValor(r.freteTon),
             textoPercentual(r.ocupacao));
}

QString dicaMes(const Resumo& r)
{
    return QStringLiteral("%1\nCargas: %2\nFrete de terceiros: R$ %3\nPago por CT-e: R$ %4\nDiferença: R$ %5\n"
                          "Custo da frota própria: R$ %6")
        .arg(r.rotulo)
        .arg(r.cargas)
        .arg(textoValor(r.valorFrete), textoValor(r.valorPago), textoValor(r.diferenca), textoValor(r.custoFrota));
}

QString dicaFaixa(const FaixaOcupacao& f)
{
    return QStringLiteral("%1\nCargas: %2").arg(f.rotulo).arg(f.cargas);
}

// The caller owns the returned chart. Axis numbers use Brazilian separators whatever the language.
QChart* criarGrafico(Grafico grafico, const Painel& p, int language, const CliqueGrafico& clique)
{
    auto* chart = new QChart;
    chart->setTitle(tituloGrafico(grafico, language));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    // Axis figures with the Brazilian thousands separator.
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Without loads no series or axes are built, so the click callback is never reached.
    if (p.cargas.empty()) {
        semDados(chart);
        return chart;
    }
    QStringList categorias;
    std::vector<QString> dicas, chaves;
    double maximo = 0;
    switch (grafico) {
    case Grafico::FreteTon: {
        auto* set = new QBarSet(QStringLiteral("R$/t"));
        // The bars run bottom up: the list from its end, so that it reads
        // top down in the table's order.
        const std::vector<Resumo> grupos = principaisTransportadoras(p);
        // Reversed because horizontal bars run bottom up. The largest carrier, first in the list,
        // ends up at the top.
        for (auto it = grupos.rbegin(); it != grupos.rend(); ++it) {
            const Resumo& r = *it;
            *set << r.freteTon;
            categorias << rotuloInteiro(r.rotulo);
            dicas.push_back(dicaTransportadora(r));
            chaves.push_back(r.chave);
            maximo = std::max(maximo, r.freteTon);
        }
        auto* series = new QHorizontalBarSeries;
        series->append(set);
        chart->addSeries(series);
        ligar(set, grafico, std::move(dicas), std::move(chaves), clique);
        eixos(chart, series, categorias, maximo, true, QStringLiteral("R$ %.0f"), QStringLiteral("R$ por tonelada"));
        chart->legend()->hide();
        break;
    }
    case Grafico::Meses: {
        // Languages 3 and 2 get English and Spanish set names; any other value gets Portuguese.
        auto* frete = new QBarSet(language == 3   ? QStringLiteral("Freight")
                                  : language == 2 ? QStringLiteral("Flete")
                                                  : QStringLiteral("Frete"));
        auto* pago = new QBarSet(language == 3   ? QStringLiteral("Paid")
                                 : language == 2 ? QStringLiteral("Pagado")
                                                 : QStringLiteral("Pago"));
        auto* custo = new QBarSet(language == 3   ? QStringLiteral("Own fleet cost")
                                  : language == 2 ? QStringLiteral("Costo flota propia")
                                                  : QStringLiteral("Custo frota própria"));
        for (const Resumo& r : p.meses) {
            *frete << r.valorFrete;
            *pago << r.valorPago;
            *custo << r.custoFrota;
            // The group of loads without delivery date has an empty key and is labelled "s/ data".
            categorias << (r.chave.isEmpty() ? QStringLiteral("s/ data") : mesCurto(r));
            dicas.push_back(dicaMes(r));
            chaves.push_back(r.chave);
            maximo = std::max({maximo, r.valorFrete, r.valorPago, r.custoFrota});
        }
        auto* series = new QBarSeries;
        series->append(frete);
        series->append(pago);
        series->append(custo);
        chart->addSeries(series);
        // The tips and keys are copied for the first two sets and moved only into the last. Moving
        // them earlier would leave the later sets with empty lists, and their hover and click
        // would do nothing.
        ligar(frete, grafico, dicas, chaves, clique);
        ligar(pago, grafico, dicas, chaves, clique);
        ligar(custo, grafico, std::move(dicas), std::move(chaves), clique);
        eixos(chart, series, categorias, maximo, false, QStringLiteral("R$ %.0f"), QStringLiteral("R$"));
        chart->legend()->setAlignment(Qt::AlignBottom);
        break;
    }
    case Grafico::Ocupacao: {
        auto* set = new QBarSet(QStringLiteral("Cargas"));
        // Short names under the bars; the band's full name in its tip.
        static const char* const curtos[] = {"Até 20%", "20–40%", "40–60%", "60–80%", "80–100%", ">100%", "Sem cap."};
        for (size_t i = 0; i < p.ocupacao.size(); ++i) {
            const FaixaOcupacao& f = p.ocupacao[i];
            *set << f.cargas;
            // Bands beyond the seven short names fall back to the band's own label. The click key
            // is always the full label.
            categorias << (i < std::size(curtos) ? QString::fromUtf8(curtos[i]) : f.rotulo);
            dicas.push_back(dicaFaixa(f));
            chaves.push_back(f.rotulo);
            maximo = std::max(maximo, double(f.cargas));
        }
        auto* series = new QBarSeries;
        series->append(set);
        chart->addSeries(series);
        ligar(set, grafico, std::move(dicas), std::move(chaves), clique);
        // The unit "Cargas" makes eixos use whole-number ticks.
        eixos(chart, series, categorias, maximo, false, QStringLiteral("%.0f"), QStringLiteral("Cargas"));
        chart->legend()->hide();
        break;
    }
    }
    return chart;
}

}  // namespace painel
