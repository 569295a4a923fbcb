/*
 * Draws the panel on any paged paint device and writes it to a file as an A4 landscape PDF.
 * desenharPainel lays out, top down, the title, header lines, tolerances, the carrier and month
 * summary tables, the three charts side by side and the alerts table. It draws through Pagina,
 * which tracks the current height in millimetres and starts a new page when the next line does not
 * fit. Failures surface as std::runtime_error. gravarPdf writes through a ReplacingFile, reaches
 * its commit only after drawing finished, and wraps every failure in a message naming the path.
 */
#include "PainelFretesPdf.h"

#include "fileio/ReplacingFile.h"

#include "PainelFretesGraficos.h"

#include <QChart>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPdfWriter>

#include <memory>
#include <stdexcept>

namespace painel {
namespace {

// The panel's type face; a spacing of a hundredth of a point keeps the
// shaper from joining letters into ligatures, so the PDF's text reads back
// letter by letter.
QFont fonte(double pontos, bool negrito)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.01);
    return f;
}

// The width includes a 1 mm inner margin on each side of the cell text.
struct Coluna {
    QString titulo;
    double largura;  // mm
    bool direita;
};

// Draws on the writer's pages from the top down, starting a new page when
// the next line does not fit.
class Pagina {
public:
    // Device pixels per millimetre from the vertical logical DPI: at the writer's 300 dpi, 300 ÷
    // 25.4 ≈ 11.81. The usable width and height in mm come from the painter's viewport.
    Pagina(QPagedPaintDevice& device, QPainter& painter) : m_writer(device), m_painter(painter)
    {
        m_mm = device.logicalDpiY() / 25.4;
        const QRect area = painter.viewport();
        m_largura = area.width() / m_mm;
        m_altura = area.height() / m_mm;
    }

    double mm() const { return m_mm; }
    double largura() const { return m_largura; }
    double restante() const { return m_altura - m_y; }

    void novaPagina()
    {
        // A refused page throws; desenharPainel replaces the message with its own.
        if (!m_writer.newPage())
            throw std::runtime_error("nova página");
        m_y = 0;
    }

    void garantir(double altura)
    {
        if (m_y + altura > m_altura)
            novaPagina();
    }

    void texto(const QString& t, double pontos, bool negrito, double altura)
    {
        garantir(altura);
        m_painter.setFont(fonte(pontos, negrito));
        m_painter.drawText(QRectF(0, m_y * m_mm, m_largura * m_mm, altura * m_mm), Qt::AlignLeft | Qt::AlignVCenter, t);
        m_y += altura;
    }

    void espaco(double altura) { m_y += altura; }

    // A table with its caption row repeated on every page it runs over.
    void tabela(const std::vector<Coluna>& colunas, const std::vector<QStringList>& linhas,
                const std::vector<bool>& destaque = {})
    {
        // Room for the caption plus one row, so a caption is never left alone at the foot of a
        // page.
        const double altura = 5;
        garantir(altura * 2);
        cabecalhoTabela(colunas, altura);
        for (size_t i = 0; i < linhas.size(); ++i) {
            if (m_y + altura > m_altura) {
                novaPagina();
                cabecalhoTabela(colunas, altura);
            }
            // Rows beyond the end of `destaque` are drawn normally, so the default empty vector
            // highlights none.
            linha(colunas, linhas[i], false, i < destaque.size() && destaque[i], altura);
        }
    }

    void figura(QChart* chart, double x, double largura, double altura)
    {
        // The scene is a local here. The chart is removed before the scene is destroyed, because a
        // QGraphicsScene deletes the items it still holds; the caller keeps ownership.
        QGraphicsScene scene;
        scene.addItem(chart);
        // A 90 mm figure is laid out 540 units wide and then scaled into 90 mm, so fonts and
        // margins keep their screen proportions. The vertical position is not advanced here; the
        // caller does it.
        chart->resize(largura * 6, altura * 6);  // laid out at screen size, drawn to scale
        scene.setSceneRect(chart->rect());
        scene.render(&m_painter, QRectF(x * m_mm, m_y * m_mm, largura * m_mm, altura * m_mm), scene.sceneRect());
        scene.removeItem(chart);
    }

private:
    void cabecalhoTabela(const std::vector<Coluna>& colunas, double altura)
    {
        QStringList titulos;
        for (const Coluna& c : colunas)
            titulos << c.titulo;
        linha(colunas, titulos, true, false, altura);
    }

    void linha(const std::vector<Coluna>& colunas, const QStringList& textos, bool titulo, bool destaque, double altura)
    {
        // Captions and highlighted rows (the totals) are bold.
        const QFont f = fonte(7, titulo || destaque);
        m_painter.setFont(f);
        double x = 0;
        if (titulo)
            m_painter.fillRect(QRectF(0, m_y * m_mm, m_largura * m_mm, altura * m_mm), QColor(0xDE, 0xDE, 0xBC));
        for (size_t c = 0; c < colunas.size(); ++c) {
            const QRectF r((x + 1) * m_mm, m_y * m_mm, (colunas[c].largura - 2) * m_mm, altura * m_mm);
            // Number columns are right-aligned, but their captions stay left-aligned.
            const Qt::Alignment a = (colunas[c].direita && !titulo ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            const QString t = textos.value(int(c));
            // Text wider than its cell is cut with an ellipsis, measured with the device's metrics
            // so the cut matches what is printed.
            m_painter.drawText(r, a, QFontMetricsF(f, &m_writer).elidedText(t, Qt::ElideRight, r.width()));
            x += colunas[c].largura;
        }
        m_y += altura;
    }

    QPagedPaintDevice& m_writer;
    QPainter& m_painter;
    double m_mm = 1;
    double m_largura = 0, m_altura = 0, m_y = 0;
};

std::vector<Coluna> colunasResumo(const QString& primeira)
{
    // The widths add up to 274 mm, within the 277 mm of usable width of an A4 landscape page with
    // 10 mm margins.
    return {{primeira, 48, false},
            {QStringLiteral("Cargas"), 13, true},
            {QStringLiteral("Capac. (t)"), 20, true},
            {QStringLiteral("Peso (t)"), 20, true},
            {QStringLiteral("%Ocupação"), 18, true},
            {QStringLiteral("Valor Carga"), 26, true},
            {QStringLiteral("Frete Terc."), 23, true},
            {QStringLiteral("Frete Pago"), 23, true},
            {QStringLiteral("Diferença"), 21, true},
            {QStringLiteral("% Frete s/ NF"), 21, true},
            {QStringLiteral("R$/Ton"), 18, true},
            {QStringLiteral("Custo Próp."), 23, true}};
}

QStringList linhaResumo(const Resumo& r)
{
    // Same order as colunasResumo.
    return {r.rotulo,
            QString::number(r.cargas),
            textoTon(r.capacidadeTon),
            textoTon(r.pesoTon),
            textoPercentual(r.ocupacao),
            textoValor(r.valorCarga),
            textoValor(r.valorFrete),
            textoValor(r.valorPago),
            textoValor(r.diferenca),
            textoPercentual(r.percentualFrete),
            textoValor(r.freteTon),
            textoValor(r.custoFrota)};
}

void resumo(Pagina& pg, const QString& titulo, const QString& primeira, const std::vector<Resumo>& grupos,
            const Resumo& total)
{
    pg.texto(titulo, 10, true, 7);
    std::vector<QStringList> linhas;
    for (const Resumo& r : grupos)
        linhas.push_back(linhaResumo(r));
    // The total comes last and is the only highlighted row.
    linhas.push_back(linhaResumo(total));
    std::vector<bool> destaque(linhas.size(), false);
    destaque.back() = true;
    pg.tabela(colunasResumo(primeira), linhas, destaque);
    pg.espaco(4);
}

}  // namespace

void desenharPainel(const Painel& painel, const QStringList& cabecalho, QPagedPaintDevice& device)
{
    QPainter painter;
    // A device that refuses the painter stops the drawing before anything is laid out.
    if (!painter.begin(&device))
        throw std::runtime_error("a impressão não pôde começar.");
    // Any runtime error during the layout ends the painter before rethrowing, so the device is not
    // left with an open painter.
    try {
        Pagina pg(device, painter);
        pg.texto(QStringLiteral("Painel de Fretes"), 14, true, 9);
        for (const QString& l : cabecalho)
            pg.texto(l, 8, false, 4.5);
        pg.texto(QStringLiteral("Tolerâncias: diferença até ") + textoTolerancias(painel.tolerancias), 8, false, 4.5);
        pg.espaco(3);
        resumo(pg, QStringLiteral("Transportadoras"), QStringLiteral("Transportadora"), painel.transportadoras,
               painel.total);
        resumo(pg, QStringLiteral("Meses"), QStringLiteral("Mês"), painel.meses, painel.total);

        // The charts side by side on a page of their own height.
        if (pg.restante() < 80)
            pg.novaPagina();
        // When less than 80 mm remain, the charts move to a new page: 7 mm of title, 70 mm of
        // charts and a little margin.
        pg.texto(QStringLiteral("Gráficos"), 10, true, 7);
        // Three charts with two 4 mm gaps: (277 − 8) ÷ 3 ≈ 89.7 mm each.
        const double largura = (pg.largura() - 8) / 3;
        for (int g = 0; g < 3; ++g) {
            // Portuguese titles and no click callback. The unique_ptr deletes each chart once it
            // has been drawn.
            std::unique_ptr<QChart> chart(criarGrafico(Grafico(g), painel, 1));
            pg.figura(chart.get(), g * (largura + 4), largura, 70);
        }
        // figura does not move down, so this skips the 70 mm of charts plus a 4 mm gap.
        pg.espaco(74);

        // The alerts always start on a page of their own.
        pg.novaPagina();
        pg.texto(QStringLiteral("Alertas (%1)").arg(painel.alertas.size()), 10, true, 7);
        const std::vector<Coluna> colunas{{QStringLiteral("Romaneio"), 18, true},
                                          {QStringLiteral("Entrega"), 20, false},
                                          {QStringLiteral("Transportadora"), 44, false},
                                          {QStringLiteral("Placa"), 18, false},
                                          {QStringLiteral("Alerta"), 40, false},
                                          {QStringLiteral("Motivo"), 137, false}};
        std::vector<QStringList> linhas;
        for (const Alerta& a : painel.alertas) {
            // Alerta::carga is an index into the same panel's loads.
            const Carga& c = painel.cargas[size_t(a.carga)];
            // These widths add up to exactly 277 mm, the full usable width.
            linhas.push_back({QString::number(qlonglong(c.romaneio)), textoData(c.dataEntrega), grupoDaCarga(c),
                              c.placa, nomeAlerta(a.tipo), a.motivo});
        }
        if (linhas.empty())
            pg.texto(QStringLiteral("Nenhum alerta no período."), 8, false, 5);
        else
            pg.tabela(colunas, linhas);
    } catch (const std::runtime_error&) {
        painter.end();
        throw std::runtime_error("não foi possível começar uma nova página.");
    }
    // A failing end means the output was not completed.
    if (!painter.end())
        throw std::runtime_error("a impressão falhou.");
}

void gravarPdf(const Painel& painel, const QStringList& cabecalho, const QString& path)
{
    const auto falha = [&](const QString& motivo) {
        return std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, motivo).toStdString());
    };
    // The file is only opened here; nothing replaces the destination before commit.
    fileio::ReplacingFile file(path);
    if (!file.open())
        throw falha(file.errorString());
    {
        // The writer lives in this block, so it is destroyed and done with the file's device
        // before commit.
        QPdfWriter writer(&file.device());
        writer.setTitle(QStringLiteral("Painel de Fretes"));
        writer.setCreator(QStringLiteral("Velor Cargas"));
        writer.setResolution(300);
        // 10 mm margins leave 277 × 190 mm for Pagina.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Millimeter));
        try {
            desenharPainel(painel, cabecalho, writer);
        } catch (const std::runtime_error& e) {
            throw falha(QStringLiteral("o gerador de PDF falhou: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    // Reached only when drawing finished without an exception.
    if (!file.commit())
        throw falha(file.errorString());
}

}  // namespace painel
