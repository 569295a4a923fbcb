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
#include "db/DayCount.h"
#include "frame/U_Library.h"
#include "grid/CxGrid.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/SharedLookups.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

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
        EXPECT_EQ(freteTon->count(), int(dados.transportadoras.size()));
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

        // Hovering the top bar (the last carrier of the list) shows its figures.
        const int ultimo = int(dados.transportadoras.size()) - 1;
        emit freteTon->hovered(true, 0);
        EXPECT_EQ(QToolTip::text(), painel::dicaTransportadora(dados.transportadoras[size_t(ultimo)]));

        // A click on that bar keeps that carrier's alerts only.
        emit freteTon->clicked(0);
        const QString nome = dados.transportadoras[size_t(ultimo)].rotulo;
        for (int r = 0; r < p->Grid_Alertas->rowCount(); ++r)
            EXPECT_EQ(p->Grid_Alertas->item(r, 2)->text(), nome);
        int daTransportadora = 0;
        for (const painel::Alerta& a : dados.alertas)
            daTransportadora += dados.cargas[size_t(a.carga)].razaoTransportadora == nome;
        EXPECT_EQ(p->Grid_Alertas->rowCount(), daTransportadora);
        EXPECT_TRUE(p->Lbl_Alertas->text().startsWith(QStringLiteral("Alertas da transportadora %1 - %2")
                                                          .arg(dados.transportadoras[size_t(ultimo)].chave, nome)));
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

} // namespace
