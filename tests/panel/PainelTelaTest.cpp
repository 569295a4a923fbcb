// The freight panel screen on the demo database: reached from the
// consultation (its grid's context menu and F9) with the consultation's
// filters, and from the host's entry point; its tables, charts and alert
// list agree with the panel's figures; a click on a bar filters the alerts,
// hovering shows the figures. A picture of the panel is saved.

#include "../consultation/ScreenFixture.h"

#include "U_PainelFretes.h"

#include "DateEdit.h"
#include "NumEdit.h"
#include "U_ConsultaCargasExpedidas.h"
#include "U_ConsultaCargasExpedidasDetalhe.h"
#include "DataControls.h"
#include "db/engine/DayCount.h"
#include "frame/U_Library.h"
#include "grid/CxGrid.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/SharedLookups.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <map>

namespace {

class PainelTela : public ScreenFixture {
protected:
    // The consultation on screen over 01/09/2025 to 15/12/2025, all companies.
    std::unique_ptr<TF_ConsultaCargasExpedidas> consulta()
    {
        auto c = std::make_unique<TF_ConsultaCargasExpedidas>();
        LigarPainelNaConsulta(*c);
        c->show();
        c->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(c.get()));
        c->cmbEmpresa->setKeyValue(0);
        c->EdtDataInicial->setDate(db::toDayCount(QDate(2025, 9, 1)));
        c->B_LocalizaClick();
        return c;
    }

    // Runs `act` on the panel once it runs modally (building it may run
    // events of its own first); a panel that `act` leaves open is closed.
    static void quandoAberto(std::function<void(TF_PainelFretes&)> act, int tentativas = 500)
    {
        QTimer::singleShot(tentativas > 0 ? 10 : 0, [act, tentativas] {
            auto* p = qobject_cast<TF_PainelFretes*>(QApplication::activeModalWidget());
            if (!p && tentativas > 0) {
                quandoAberto(act, tentativas - 1);
                return;
            }
            if (!p) {
                ADD_FAILURE() << "the panel did not open";
                return;
            }
            act(*p);
            if (p->isVisible())
                p->reject();
        });
    }

    static QBarSet* barras(QChartView* vista, int serie = 0)
    {
        auto* s = qobject_cast<QAbstractBarSeries*>(vista->chart()->series().value(0));
        return s ? s->barSets().value(serie) : nullptr;
    }
};

TEST_F(PainelTela, ContextMenuOfTheGridOpensThePanelForTheFiltersOnScreen)
{
    auto c = consulta();
    c->Edt_Transportadora->setValue(0);
    bool visto = false;
    QStringList itens;
    soon([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            itens << a->text() + u'|' + a->shortcut().toString();
        QAction* acao = menu->actions().value(0);
        menu->hide();
        quandoAberto([&](TF_PainelFretes& painel) {
            TF_PainelFretes* p = &painel;
            visto = true;
            EXPECT_EQ(p->EdtDataInicial->Date(), db::toDayCount(QDate(2025, 9, 1)));
            EXPECT_EQ(p->EdtDataFinal->Date(), kHoje);
            EXPECT_EQ(p->cmbEmpresa->KeyValue().toInt(), 0);
            EXPECT_FALSE(p->painelAtual().cargas.empty());
            p->reject();
        });
        acao->trigger();
    });
    // A right click on a row reaches the control under the mouse first.
    QWidget* grade = c->Grid_Romaneio;
    const QPoint ponto(grade->width() / 2, grade->height() / 2);
    QWidget* alvo = grade->childAt(ponto) ? grade->childAt(ponto) : grade;
    QContextMenuEvent evento(QContextMenuEvent::Mouse, alvo->mapFrom(grade, ponto), grade->mapToGlobal(ponto));
    QApplication::sendEvent(alvo, &evento);
    EXPECT_EQ(itens, QStringList({"Painel de fretes...|F9"}));
    EXPECT_TRUE(visto);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PainelTela, F9ShowsTheConsultationsLoadsInTablesChartsAndAlerts)
{
    auto c = consulta();
    const int linhasConsulta = c->Qr_Romaneio.recordCount();
    bool visto = false;
    quandoAberto([&](TF_PainelFretes& painel) {
        TF_PainelFretes* p = &painel;
        visto = true;
        p->resize(1400, 950);
        QTest::qWait(50);
        const painel::Painel& dados = p->painelAtual();
        // The panel's loads are the consultation's rows.
        EXPECT_EQ(int(dados.cargas.size()), linhasConsulta);
        ASSERT_GE(dados.transportadoras.size(), 2u);
        ASSERT_FALSE(dados.alertas.empty());

        // What the picture shows: a row per carrier plus the total, one bar
        // per carrier, the months of the period with freight and paid bars,
        // every load in an occupancy band, and every alert listed.
        EXPECT_EQ(p->Grid_Transportadoras->rowCount(), int(dados.transportadoras.size()) + 1);
        EXPECT_EQ(p->Grid_Transportadoras->item(0, 0)->text(), dados.transportadoras[0].rotulo);
        EXPECT_EQ(p->Grid_Transportadoras->item(int(dados.transportadoras.size()), 6)->text(),
                  painel::textoValor(dados.total.valorFrete));
        QBarSet* freteTon = barras(p->Chart_FreteTon);
        ASSERT_TRUE(freteTon);
        const std::vector<painel::Resumo> noGrafico = painel::principaisTransportadoras(dados);
        EXPECT_EQ(freteTon->count(), int(noGrafico.size()));
        EXPECT_EQ(dados.transportadoras[0].rotulo, "Frota própria");
        ASSERT_GE(dados.meses.size(), 4u);  // September to December (and loads without delivery date)
        EXPECT_EQ(dados.meses[3].rotulo, "12/2025");
        EXPECT_EQ(barras(p->Chart_Meses, 1)->count(), int(dados.meses.size()));
        double bandas = 0;
        for (int i = 0; i < barras(p->Chart_Ocupacao)->count(); ++i)
            bandas += barras(p->Chart_Ocupacao)->at(i);
        EXPECT_EQ(bandas, double(dados.cargas.size()));
        EXPECT_EQ(p->Grid_Alertas->rowCount(), int(dados.alertas.size()));
        EXPECT_EQ(p->Lbl_Alertas->text(), QStringLiteral("Alertas: %1").arg(dados.alertas.size()));
        const QImage foto = p->grab().toImage();
        savePicture(*p, QStringLiteral("painel_fretes.png"));
        QSet<QRgb> cores;
        for (int y = 0; y < foto.height(); y += 7)
            for (int x = 0; x < foto.width(); x += 7)
                cores.insert(foto.pixel(x, y));
        EXPECT_GT(cores.size(), 20);  // tables and charts drawn, not a blank window

        // Hovering the second bar from the top (the hired carrier with the
        // most freight, after the own fleet; bars count from the bottom)
        // shows its figures.
        ASSERT_GE(noGrafico.size(), 2u);
        const painel::Resumo& maior = noGrafico[1];
        const int barra = int(noGrafico.size()) - 2;
        emit freteTon->hovered(true, barra);
        EXPECT_EQ(QToolTip::text(), painel::dicaTransportadora(maior));

        // A click on that bar keeps that carrier's alerts only.
        emit freteTon->clicked(barra);
        const QString nome = maior.rotulo;
        for (int r = 0; r < p->Grid_Alertas->rowCount(); ++r)
            EXPECT_EQ(p->Grid_Alertas->item(r, 2)->text(), nome);
        int daTransportadora = 0;
        for (const painel::Alerta& a : dados.alertas)
            daTransportadora += painel::chaveDaCarga(dados.cargas[size_t(a.carga)]) == maior.chave;
        EXPECT_EQ(p->Grid_Alertas->rowCount(), daTransportadora);
        EXPECT_TRUE(p->Lbl_Alertas->text().startsWith(
            QStringLiteral("Alertas da transportadora %1 - %2").arg(maior.chave, nome)));
        EXPECT_TRUE(p->B_TodosAlertas->isEnabled());

        // A month's bar: its alerts only; "Todos os alertas" brings back the list.
        emit barras(p->Chart_Meses)->clicked(3);
        for (int r = 0; r < p->Grid_Alertas->rowCount(); ++r)
            EXPECT_TRUE(p->Grid_Alertas->item(r, 1)->text().endsWith(QStringLiteral("/12/2025")));
        p->B_TodosAlertas->click();
        EXPECT_EQ(p->Grid_Alertas->rowCount(), int(dados.alertas.size()));
        p->reject();
    });
    QTest::keyClick(c.get(), Qt::Key_F9);
    EXPECT_TRUE(visto);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The text items a chart view draws (titles, axis labels, legend).
QStringList textosDoGrafico(QChartView* vista)
{
    QStringList textos;
    for (QGraphicsItem* item : vista->scene()->items()) {
        if (!item->isVisible())
            continue;
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item))
            textos << t->toPlainText();
        else if (auto* s = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            textos << s->text();
    }
    return textos;
}

// A year of the demo at the panel's own size, 1280 x 860: every carrier,
// month and band label is drawn whole (none cut with an ellipsis), months
// read "Dez/25", and the picture is saved.
TEST_F(PainelTela, AYearsChartsAreReadableAtThePanelsSize)
{
    TF_PainelFretes p;
    p.setFiltro({0, kHoje - 364, kHoje, 0, 0});
    p.resize(1280, 860);
    p.show();
    QTest::qWait(10);
    ASSERT_GE(p.painelAtual().meses.size(), 12u);
    ASSERT_GE(p.painelAtual().transportadoras.size(), 8u);
    p.Pg_Resumo->setCurrentWidget(p.Pn_Graficos);
    QTest::qWait(50);
    for (QChartView* vista : {p.Chart_FreteTon, p.Chart_Meses, p.Chart_Ocupacao}) {
        SCOPED_TRACE(vista->objectName().toStdString());
        const QStringList textos = textosDoGrafico(vista);
        EXPECT_GE(textos.size(), 5);
        for (const QString& t : textos)
            EXPECT_FALSE(t.contains(QChar(0x2026)) || t.contains(QStringLiteral("..."))) << t.toStdString();
    }
    const QStringList meses = textosDoGrafico(p.Chart_Meses);
    EXPECT_TRUE(meses.contains("Dez/25")) << meses.join(u'|').toStdString();
    EXPECT_TRUE(meses.contains("Jan/25")) << meses.join(u'|').toStdString();
    // Axis figures with the thousands separator.
    bool milhar = false;
    for (const QString& t : meses)
        milhar = milhar || QRegularExpression(QStringLiteral("^R\\$ \\d{1,3}(\\.\\d{3})+$")).match(t).hasMatch();
    EXPECT_TRUE(milhar) << meses.join(u'|').toStdString();
    // Every carrier's name whole, wrapped or not.
    const QString frete = textosDoGrafico(p.Chart_FreteTon).join(u' ').simplified();
    for (const painel::Resumo& r : painel::principaisTransportadoras(p.painelAtual()))
        EXPECT_TRUE(frete.contains(r.rotulo)) << r.rotulo.toStdString();
    savePicture(p, QStringLiteral("painel_fretes_ano.png"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PainelTela, AnEmptyPeriodSaysSoInEachChart)
{
    TF_PainelFretes p;
    p.setFiltro({0, kHoje + 400, kHoje + 430, 0, 0});
    p.show();
    QTest::qWait(10);
    ASSERT_TRUE(p.painelAtual().cargas.empty());
    for (QChartView* vista : {p.Chart_FreteTon, p.Chart_Meses, p.Chart_Ocupacao}) {
        EXPECT_TRUE(textosDoGrafico(vista).contains("Sem dados no período")) << vista->objectName().toStdString();
        EXPECT_TRUE(vista->chart()->series().isEmpty());
    }
}

// The alert list sorts by a column, filters by kind (each with its count),
// carrier and month, and a double click opens the load's documents.
TEST_F(PainelTela, AlertsSortFilterAndOpenTheLoadsDetail)
{
    TF_PainelFretes p;
    p.setFiltro({0, kHoje - 364, kHoje, 0, 0});
    p.show();
    QTest::qWait(10);
    const painel::Painel& dados = p.painelAtual();
    ASSERT_GE(dados.alertas.size(), 3u);
    QTableWidget* g = p.Grid_Alertas;

    g->sortByColumn(0, Qt::DescendingOrder);
    for (int r = 1; r < g->rowCount(); ++r)
        EXPECT_GE(g->item(r - 1, 0)->text().toDouble(), g->item(r, 0)->text().toDouble());

    // Kinds with their counts; choosing one keeps its alerts only.
    std::map<int, int> porTipo;
    for (const painel::Alerta& a : dados.alertas)
        ++porTipo[int(a.tipo)];
    ASSERT_EQ(p.Cmb_TipoAlerta->count(), int(porTipo.size()) + 1);
    const int tipo = p.Cmb_TipoAlerta->itemData(1).toInt();
    EXPECT_EQ(p.Cmb_TipoAlerta->itemText(1),
              QStringLiteral("%1 (%2)").arg(painel::nomeAlerta(painel::TipoAlerta(tipo))).arg(porTipo[tipo]));
    p.Cmb_TipoAlerta->setCurrentIndex(1);
    EXPECT_EQ(g->rowCount(), porTipo[tipo]);
    for (int r = 0; r < g->rowCount(); ++r)
        EXPECT_EQ(g->item(r, 7)->text(), painel::nomeAlerta(painel::TipoAlerta(tipo)));
    p.Cmb_TipoAlerta->setCurrentIndex(0);

    // A carrier and a month together.
    const painel::Carga& primeira = dados.cargas[size_t(dados.alertas[0].carga)];
    p.Cmb_TransportadoraAlerta->setCurrentIndex(p.Cmb_TransportadoraAlerta->findData(painel::chaveDaCarga(primeira)));
    p.Cmb_MesAlerta->setCurrentIndex(p.Cmb_MesAlerta->findData(primeira.mesAno));
    int esperado = 0;
    for (const painel::Alerta& a : dados.alertas) {
        const painel::Carga& c = dados.cargas[size_t(a.carga)];
        esperado += painel::chaveDaCarga(c) == painel::chaveDaCarga(primeira) && c.mesAno == primeira.mesAno;
    }
    EXPECT_GE(esperado, 1);
    EXPECT_EQ(g->rowCount(), esperado);

    // Double click: the detail screen of that row's load.
    const QString romaneio = g->item(0, 0)->text();
    QString mostrado;
    bool ativa = false;
    std::function<void(int)> quandoDetalhe = [&](int tentativas) {
        QTimer::singleShot(10, [&, tentativas] {
            auto* detalhe = qobject_cast<TF_ConsultaCargasExpedidasDetalhe*>(QApplication::activeModalWidget());
            if (!detalhe && tentativas > 0) {
                quandoDetalhe(tentativas - 1);
                return;
            }
            if (!detalhe)
                return;
            mostrado = detalhe->DBText_Romaneio->text();
            ativa = detalhe->Qr_NotaSaida.active();
            detalhe->reject();
        });
    };
    quandoDetalhe(500);
    emit g->cellDoubleClicked(0, 3);
    EXPECT_EQ(mostrado.remove(u'.'), romaneio);
    EXPECT_TRUE(ativa);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// F3 in the carrier and vehicle fields opens the shared lookup with the
// consultation's lists and defaults; the row picked fills the field.
TEST_F(PainelTela, F3SearchesACarrierOrAVehicle)
{
    TF_PainelFretes p;
    p.show();
    p.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    TF_PesquisaGlobal5& dlg = *F_PesquisaGlobal5;
    const struct {
        TNumEdit* campo;
        const char* campoInicial;
        const char* codigo;
    } casos[] = {
        {p.Edt_Transportadora, "Código", "select max(sequencial_transportadora) from velor_ven.romaneio"},
        {p.Edt_Veiculo, "Placa",
         "select max(r.codigo_veiculo) from velor_ven.romaneio r "
         "join velor_fro.equipamento e on e.codigo_equipamento = r.codigo_veiculo"},
    };
    for (const auto& c : casos) {
        const double codigo = scalar(c.codigo).toDouble();
        whenShown(dlg, [&] {
            EXPECT_EQ(dlg.ComboBox1->currentText(), QString::fromUtf8(c.campoInicial));
            dlg.ComboBox1->setCurrentIndex(dlg.ComboBox1->findText("Código"));
            dlg.ComboBox2->setCurrentIndex(dlg.ComboBox2->findText("="));
            dlg.Word_Search->setText(QString::number(codigo));
            QTest::keyClick(dlg.Word_Search, Qt::Key_Return);  // one row found: confirmed
        });
        c.campo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.campo, Qt::Key_F3);
        EXPECT_EQ(c.campo->Value(), codigo) << c.codigo;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PainelTela, ThePanelSpeaksTheSwitchersLanguages)
{
    TF_PainelFretes p;
    p.setFiltro({0, db::toDayCount(QDate(2025, 12, 1)), kHoje, 1, 0});
    p.show();
    QTest::qWait(10);
    const struct {
        int language;
        const char* titulo;
        const char* aba;
        const char* grafico;
    } casos[] = {
        {1, "Painel de Fretes", "Transportadoras", "Frete por tonelada (R$/t) por transportadora"},
        {2, "Panel de Fletes", "Transportistas", "Flete por tonelada (R$/t) por transportista"},
        {3, "Freight Panel", "Carriers", "Freight per tonne (R$/t) by carrier"},
    };
    for (const auto& c : casos) {
        p.applyLanguage(c.language);
        EXPECT_EQ(p.windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(p.Pg_Resumo->tabText(0), QString::fromUtf8(c.aba));
        EXPECT_EQ(p.Chart_FreteTon->chart()->title(), QString::fromUtf8(c.grafico));
    }
}

TEST_F(PainelTela, TheHostsEntryOpensTheCurrentCompanysMonth)
{
    frame::Ex_F_PainelFretes(nullptr, false);
    QPointer<TF_PainelFretes> p = F_PainelFretes;
    ASSERT_TRUE(p);
    EXPECT_EQ(p->cmbEmpresa->KeyValue().toInt(), 1);
    EXPECT_EQ(p->EdtDataInicial->Date(), db::toDayCount(QDate(2025, 12, 1)));
    EXPECT_EQ(p->EdtDataFinal->Date(), kHoje);
    for (const painel::Carga& c : p->painelAtual().cargas)
        EXPECT_GE(c.data, db::toDayCount(QDate(2025, 12, 1)));
    delete p.data();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

}  // namespace
