/*
 * Drives the shipped-loads consultation screen through Qt widgets against the database provided by
 * ScreenFixture. Each test builds a fresh screen with open(), edits fields or clicks buttons with
 * QTest, and checks Qr_Romaneio against an independent count or sum. That independent query is
 * built from the same cargas::romaneioStatement and bindFiltro, so expectations follow any change
 * to the SQL. Dialog requests arrive in the fixture's dialogs list instead of appearing on screen,
 * and most tests end by requiring the fixture's errors list to be empty. Tests that change
 * database rows undo the change with a scope guard.
 */
#include "ScreenFixture.h"

#include "CargasExpedidasSql.h"
#include "DateEdit.h"
#include "NumEdit.h"
#include "U_ConsultaCargasExpedidas.h"
#include "U_ConsultaCargasExpedidasDetalhe.h"

#include "db/engine/DayCount.h"
#include "frame/U_Library.h"
#include "grid/CxGrid.h"
#include "grid/CxGridSite.h"
#include "grid/DisplayFormat.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/SharedLookups.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <map>
#include <string>

namespace {

// Supplies helpers for opening the screen, editing fields as a user would, and computing the
// expected result of a filter independently of the screen.
class ConsultaTest : public ScreenFixture {
protected:
    // The screen shown modelessly and active, its first search done.
    std::unique_ptr<TF_ConsultaCargasExpedidas> open()
    {
        // Every call builds a new screen owned by the returned pointer. Loops over cases therefore
        // start each case from the screen's initial search, and the screen is destroyed at the end
        // of each iteration.
        auto screen = std::make_unique<TF_ConsultaCargasExpedidas>();
        screen->show();
        screen->activateWindow();
        // EXPECT is used because ASSERT macros only work in void functions. Tests that rely on
        // focus need the window to be active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        return screen;
    }

    // Enters `edit`, runs `change` in it, and leaves it for the next field.
    static void edit(QWidget* field, const std::function<void()>& change)
    {
        // Entering with TabFocusReason and leaving with Tab at the end sends the screen its normal
        // keyboard enter and exit. Tests rely on that exit to validate the field or close the
        // result. An ASSERT failure here returns only from edit, not from the calling test.
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasFocus());
        change();
        QTest::keyClick(field, Qt::Key_Tab);
    }

    // Number of loads the result statement gives for a filter.
    int loadCount(const cargas::FiltroRomaneio& filtro)
    {
        // Opens a separate query, not the screen's, so the count does not move the screen's
        // cursor.
        db::Query q;
        q.sql().setLines(cargas::romaneioStatement());
        // The filter fields are carrier, start day, end day, company and vehicle, as the calls
        // below show. For example, {0, kHoje, kHoje, 1, 0} means any carrier, today only, company
        // 1 and any vehicle.
        cargas::bindFiltro(q, filtro);
        q.open();
        return q.recordCount();
    }

    // A carrier and a vehicle that appear in the loads of the last month.
    double someCarrier() { return scalar("select max(sequencial_transportadora) from velor_ven.romaneio").toDouble(); }
    // The join keeps only codes that exist in the equipment table, so the vehicle label lookup
    // finds a row. Taking the max over all loads gives the same value on every call while the data
    // stays unchanged.
    double someVehicle()
    {
        return scalar("select max(r.codigo_veiculo) from velor_ven.romaneio r"
                      " join velor_fro.equipamento e on e.codigo_equipamento = r.codigo_veiculo")
            .toDouble();
    }
};

// The initial search must bind company 1 and today for both dates. The detail button is enabled
// only when that search returns rows.
TEST_F(ConsultaTest, OpensOnTheCurrentCompanyAndServerDayWithTheSearchDone)
{
    auto s = open();
    EXPECT_TRUE(s->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(s->windowTitle(), "Consulta Cargas Expedidas");
    EXPECT_EQ(s->cmbEmpresa->itemText(0), " < Todas > ");
    EXPECT_EQ(s->cmbEmpresa->itemData(0).toInt(), 0);
    // The company code is shown zero-padded to two digits inside parentheses before the name, so
    // code 1 appears as "( 01) ".
    EXPECT_EQ(s->cmbEmpresa->itemText(1), "( 01) " + scalar("select razao_social from velor_fis.empresa"
                                                             " where codigo_empresa = 1").toString());
    EXPECT_EQ(s->cmbEmpresa->KeyValue().toInt(), 1);
    EXPECT_EQ(s->EdtDataInicial->Date(), kHoje);
    EXPECT_EQ(s->EdtDataFinal->Date(), kHoje);
    EXPECT_EQ(s->EdtDataInicial->text(), "15/12/2025");
    EXPECT_EQ(s->Lbl_Transportadora->text(), "<Todas>");
    EXPECT_EQ(s->Lbl_Veiculo->text(), "<Todos>");
    ASSERT_TRUE(s->Qr_Romaneio.active());
    const int rows = loadCount({0, kHoje, kHoje, 1, 0});
    EXPECT_EQ(s->Qr_Romaneio.recordCount(), rows);
    // Enabled exactly when there are rows, so this holds even on a day with no loads.
    EXPECT_EQ(s->b_detalhe->isEnabled(), rows > 0);
    EXPECT_TRUE(s->B_Sair->isVisible());
    EXPECT_TRUE(s->B_Localiza->isVisible());
    EXPECT_TRUE(s->b_detalhe->isVisible());
    // The print and chart buttons exist on the screen but start hidden.
    EXPECT_FALSE(s->b_imprime->isVisible());
    EXPECT_FALSE(s->b_grafico->isVisible());
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The current company is the combo's key even when the user has no
// permission row for it: the search binds that company, never 0 ("all").
TEST_F(ConsultaTest, TheCurrentCompanyFiltersEvenWhenItIsNotListed)
{
    // Removing company 2 from VELOR's permission rows keeps it out of the combo list. The guard
    // reinserts the row when the test exits, even after a failed ASSERT.
    run("delete from velor.usuario_empresa where usuario = 'VELOR' and codigo_empresa = 2");
    const auto restore = qScopeGuard(
        [this] { run("insert into velor.usuario_empresa (usuario, codigo_empresa) values ('VELOR', 2)"); });
    // The current company is set after the guard, so company 2 is the one the screen reads when it
    // opens.
    run("begin velor.pkg_velor.set_empresa(2); end;");

    auto s = open();
    for (int i = 0; i < s->cmbEmpresa->count(); ++i)
        ASSERT_NE(s->cmbEmpresa->itemData(i).toInt(), 2) << "company 2 must not be listed";
    // Index -1 shows that nothing in the list is selected, yet KeyValue still reports company 2.
    EXPECT_EQ(s->cmbEmpresa->currentIndex(), -1);
    EXPECT_EQ(s->cmbEmpresa->KeyValue().toInt(), 2);

    const double desde = kHoje - 60;
    // Without this precondition, a search bound to "all" (0) could not be told apart from one
    // bound to company 2.
    ASSERT_NE(loadCount({0, desde, kHoje, 2, 0}), loadCount({0, desde, kHoje, 0, 0}));
    s->EdtDataInicial->setDate(desde);
    s->B_Localiza->click();
    ASSERT_TRUE(s->Qr_Romaneio.active());
    EXPECT_EQ(s->Qr_Romaneio.recordCount(), loadCount({0, desde, kHoje, 2, 0}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ConsultaTest, CompanyCloseUpSearchesAndLocalizarUsesEveryFilter)
{
    auto s = open();
    const double desde = kHoje - 30;
    s->EdtDataInicial->setDate(desde);
    // Index 0 is the "all" entry, whose data is 0.
    s->cmbEmpresa->setCurrentIndex(0);  // " < Todas > "
    // Closing the popup is the close-up that starts the search, and the short wait lets the queued
    // events run.
    s->cmbEmpresa->hidePopup();
    QTest::qWait(1);
    ASSERT_TRUE(s->Qr_Romaneio.active());
    const int todas = loadCount({0, desde, kHoje, 0, 0});
    EXPECT_GT(todas, 0);
    EXPECT_EQ(s->Qr_Romaneio.recordCount(), todas);

    s->Edt_Transportadora->setValue(someCarrier());
    s->Edt_Veiculo->setValue(someVehicle());
    s->B_Localiza->click();
    // Every filter takes part here: carrier and vehicle from the fields, the thirty-day range, and
    // company 0 from the combo.
    EXPECT_EQ(s->Qr_Romaneio.recordCount(), loadCount({someCarrier(), desde, kHoje, 0, someVehicle()}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ConsultaTest, LeavingAChangedFilterClosesTheResult)
{
    // closes tells whether leaving the field must close the result. label selects which caption
    // check applies, as described at the dispatch below.
    struct Case {
        const char* name;
        std::function<QWidget*(TF_ConsultaCargasExpedidas&)> field;
        std::function<void(TF_ConsultaCargasExpedidas&)> change;
        bool closes;
        const char* label;  // Lbl_Transportadora / Lbl_Veiculo afterwards, "" not checked
    };
    const double carrier = someCarrier();
    const double vehicle = someVehicle();
    const QString carrierName =
        scalar(QString("select razao_social from velor_ven.transportadora where sequencial_transportadora = %1")
                   .arg(carrier)).toString();
    const Case cases[] = {
        {"initial date", [](auto& s) { return s.EdtDataInicial; }, [](auto& s) { s.EdtDataInicial->setDate(kHoje - 1); },
         true, ""},
        {"final date emptied", [](auto& s) { return s.EdtDataFinal; }, [](auto& s) { s.EdtDataFinal->Clear(); }, true, ""},
        {"date kept", [](auto& s) { return s.EdtDataInicial; }, [](auto&) {}, false, ""},
        {"carrier", [](auto& s) { return s.Edt_Transportadora; },
         [&](auto& s) { s.Edt_Transportadora->setValue(carrier); }, true, "carrier"},
        {"carrier kept", [](auto& s) { return s.Edt_Transportadora; }, [](auto&) {}, false, "<Todas>"},
        {"vehicle", [](auto& s) { return s.Edt_Veiculo; }, [&](auto& s) { s.Edt_Veiculo->setValue(vehicle); }, true,
         "vehicle"},
    };
    // Each case gets its own screen, so one case's closed result cannot affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = open();
        ASSERT_TRUE(s->Qr_Romaneio.active());
        edit(c.field(*s), [&] { c.change(*s); });
        EXPECT_EQ(s->Qr_Romaneio.active(), !c.closes);
        // "carrier" and "vehicle" are markers whose expected text is read from the database. Any
        // other non-empty label is compared literally against the carrier caption.
        if (QString(c.label) == "carrier") {
            EXPECT_EQ(s->Lbl_Transportadora->text(), carrierName);
        } else if (QString(c.label) == "vehicle") {
            EXPECT_EQ(s->Lbl_Veiculo->text(),
                      scalar(QString("select substr(velor_fro.descricao_equipamento(%1), 1, 30) || ' - ' ||"
                                     " numero_placa from velor_fro.equipamento where codigo_equipamento = %1")
                                 .arg(vehicle)).toString());
        } else if (*c.label) {
            EXPECT_EQ(s->Lbl_Transportadora->text(), c.label);
        }
        EXPECT_TRUE(dialogs.empty());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ConsultaTest, UnknownCodesAreRefusedWithTheirMessagesAndKeepTheFocus)
{
    struct Case {
        const char* name;
        // Pointers to members let a single loop check both code fields and their captions.
        TNumEdit* TF_ConsultaCargasExpedidas::*field;
        QLabel* TF_ConsultaCargasExpedidas::*label;
        gui::MessageKind kind;
        const char* message;
        const char* reset;
    };
    const Case cases[] = {
        {"carrier", &TF_ConsultaCargasExpedidas::Edt_Transportadora, &TF_ConsultaCargasExpedidas::Lbl_Transportadora,
         gui::MessageKind::Error, "Atenção! Transportadora inválida ou não cadastrada.! ", "<Todas>"},
        {"vehicle", &TF_ConsultaCargasExpedidas::Edt_Veiculo, &TF_ConsultaCargasExpedidas::Lbl_Veiculo,
         gui::MessageKind::Warning, "Veículo inválido ou não cadastrado.", "<Todos>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        auto s = open();
        TNumEdit* field = (*s).*c.field;
        // 987654 is expected to be a code that is not registered for either carriers or vehicles.
        edit(field, [&] { field->setValue(987654); });
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].messageKind, c.kind);
        EXPECT_EQ(dialogs[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(((*s).*c.label)->text(), c.reset);
        // Refusing the code keeps the user in the field and keeps the typed value instead of
        // clearing it.
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(field->Value(), 987654);
        EXPECT_FALSE(s->Qr_Romaneio.active());

        // Localizar checks the field again, then searches with the code.
        s->B_Localiza->click();
        // The second dialog is the same refusal shown again, yet the search still runs, bound to
        // the unknown code. It finds nothing, so the detail button stays disabled.
        EXPECT_EQ(dialogs.size(), 2u);
        EXPECT_TRUE(s->Qr_Romaneio.active());
        EXPECT_TRUE(s->Qr_Romaneio.isEmpty());
        EXPECT_FALSE(s->b_detalhe->isEnabled());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ConsultaTest, CarrierZeroOrEmptyMeansAll)
{
    auto s = open();
    // Emptying the field turns it back into 0, which means "all". Because the value was 0 before
    // and after, the result stays open.
    edit(s->Edt_Transportadora, [&] { s->Edt_Transportadora->setText(""); });
    EXPECT_EQ(s->Edt_Transportadora->text(), "0");
    EXPECT_EQ(s->Lbl_Transportadora->text(), "<Todas>");
    EXPECT_TRUE(s->Qr_Romaneio.active());  // 0 before and after
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ConsultaTest, ABadPeriodWarnsAndLeavesTheResultClosed)
{
    struct Case {
        double inicial, final;
        const char* warning;
        const char* focus;
    };
    // A date of 0 is an empty field. When the end day is before the start day, focus returns to
    // the start field.
    const Case cases[] = {
        {0, kHoje, "ATENÇÃO: É necessário informar a data inicial.", "EdtDataInicial"},
        {kHoje, 0, "ATENÇÃO: É necessário informar a data final.", "EdtDataFinal"},
        {kHoje, kHoje - 1, "ATENÇÃO: A data final deve ser maior ou igual a data inicial.", "EdtDataInicial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        dialogs.clear();
        auto s = open();
        s->EdtDataInicial->setDate(c.inicial);
        s->EdtDataFinal->setDate(c.final);
        s->B_Localiza->click();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].messageKind, gui::MessageKind::Warning);
        EXPECT_EQ(dialogs[0].text, QString::fromUtf8(c.warning));
        // In every case the search is refused before the query opens.
        EXPECT_FALSE(s->Qr_Romaneio.active());
        EXPECT_EQ(s->focusWidget()->objectName(), c.focus);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ConsultaTest, LookupPicksFillTheFieldAndCloseTheResult)
{
    // F_PesquisaGlobal5 is the shared lookup dialog. Each callback passed to whenShown drives it
    // while it is on screen.
    TF_PesquisaGlobal5& dlg = *F_PesquisaGlobal5;
    const double carrier = someCarrier();
    const double vehicle = someVehicle();
    const QString plate =
        scalar(QString("select numero_placa from velor_fro.equipamento where codigo_equipamento = %1").arg(vehicle))
            .toString();
    auto pick = [&](const QString& field, const QString& op, const QString& value) {
        dlg.ComboBox1->setCurrentIndex(dlg.ComboBox1->findText(field));
        dlg.ComboBox2->setCurrentIndex(dlg.ComboBox2->findText(op));
        dlg.Word_Search->setText(value);
        // Return confirms only when the search finds exactly one row, which searching by code with
        // "=" ensures.
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);  // one row found: confirmed
    };

    auto s = open();
    // The user goes on in the screen once the dialog has handed it back.
    auto back = [&] {
        s->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    };
    // F3 in the carrier field.
    whenShown(dlg, [&] {
        EXPECT_EQ(dlg.ComboBox1->currentText(), "Código");
        EXPECT_EQ(dlg.ComboBox2->currentText(), "Iniciado");
        pick("Código", "=", QString::number(carrier));
    });
    s->Edt_Transportadora->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s->Edt_Transportadora, Qt::Key_F3);
    back();
    EXPECT_EQ(s->Edt_Transportadora->Value(), carrier);
    EXPECT_EQ(s->Lbl_Transportadora->text(),
              scalar(QString("select razao_social from velor_ven.transportadora where sequencial_transportadora = %1")
                         .arg(carrier)).toString());
    EXPECT_FALSE(s->Qr_Romaneio.active());

    // The vehicle button, from another field: its default search is by plate.
    s->B_Localiza->click();
    ASSERT_TRUE(s->Qr_Romaneio.active());
    whenShown(dlg, [&] {
        EXPECT_EQ(dlg.ComboBox1->currentText(), "Placa");
        EXPECT_EQ(dlg.ComboBox2->currentText(), "Contendo");
        pick("Código", "=", QString::number(vehicle));
    });
    // Clicking the button from another field still moves focus to the vehicle field after the
    // pick.
    s->Spb_Veiculo->click();
    back();
    EXPECT_TRUE(s->Edt_Veiculo->hasFocus());
    EXPECT_EQ(s->Edt_Veiculo->Value(), vehicle);
    EXPECT_TRUE(s->Lbl_Veiculo->text().endsWith(" - " + plate)) << s->Lbl_Veiculo->text().toStdString();
    EXPECT_FALSE(s->Qr_Romaneio.active());

    // A cancelled lookup and a pick of the same code keep the result.
    s->B_Localiza->click();
    // Escape cancels the lookup, so the carrier field and the open result stay as they were.
    whenShown(dlg, [&] { QTest::keyClick(dlg.Word_Search, Qt::Key_Escape); });
    s->Spb_Transportadora->click();
    back();
    EXPECT_EQ(s->Edt_Transportadora->Value(), carrier);
    EXPECT_TRUE(s->Qr_Romaneio.active());
    // Picking the code the field already holds is not a change, so the result stays open.
    whenShown(dlg, [&] { pick("Código", "=", QString::number(carrier)); });
    s->Spb_Transportadora->click();
    EXPECT_TRUE(s->Qr_Romaneio.active());
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ConsultaTest, DetalhesAndExportDoNothingWithoutRows)
{
    struct Case {
        const char* name;
        std::function<void(TF_ConsultaCargasExpedidas&)> state;
    };
    // Covers both states without rows: a closed query, and an open one on a period in the future.
    const Case cases[] = {
        {"closed", [](auto& s) { s.Qr_Romaneio.close(); }},
        {"empty",
         [](auto& s) {
             s.EdtDataInicial->setDate(kHoje + 400);
             s.EdtDataFinal->setDate(kHoje + 400);
             s.B_Localiza->click();
             ASSERT_TRUE(s.Qr_Romaneio.active());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = open();
        c.state(*s);
        bool detailOpened = false;
        // If a detail window opens, it is rejected so its modal loop cannot block the test.
        // detailOpened records whether that happened.
        soon([&] {
            if (F_ConsultaCargasExpedidasDetalhe) {
                detailOpened = true;
                F_ConsultaCargasExpedidasDetalhe->reject();
            }
        });
        s->b_detalheClick();
        s->View_RomaneioDblClick();
        s->SpB_Excel->click();
        // Gives the timer callback from soon the chance to run before the checks.
        QTest::qWait(1);
        EXPECT_FALSE(detailOpened);
        EXPECT_TRUE(dialogs.empty());  // no save dialog asked for
    }

    // With rows the export asks for the file (cancelled here).
    auto s = open();
    s->EdtDataInicial->setDate(kHoje - 30);
    s->B_Localiza->click();
    ASSERT_FALSE(s->Qr_Romaneio.isEmpty());
    // With rows, the export asks for a save file. The fixture captures that request and cancels
    // it.
    s->SpB_Excel->click();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, gui::DialogRequest::SaveFile);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ConsultaTest, DoubleClickOpensTheDetailOfThatRow)
{
    auto s = open();
    s->EdtDataInicial->setDate(kHoje - 30);
    s->B_Localiza->click();
    ASSERT_GT(s->Qr_Romaneio.recordCount(), 3);
    // Lets the grid lay out its rows so that visualRect returns a real cell.
    QTest::qWait(20);
    auto* site = s->View_Romaneio->site();
    const QPoint cell = site->visualRect(site->model().index(2, 1)).center();
    QTest::mouseClick(site->viewport(), Qt::LeftButton, {}, cell);
    const QString romaneio = s->Qr_Romaneio.fieldByName("SEQUENCIAL_ROMANEIO").asString();
    // Clicking model row 2 must move the query to recNo 2, so the row number read above belongs to
    // that record.
    ASSERT_EQ(s->Qr_Romaneio.recNo(), 2);

    // The detail runs its own modal loop: act once it is up.
    QString shown, bound;
    int rows = -1;
    QTimer poll;
    int tries = 0;
    // mouseDClick does not return until the detail's modal loop ends, so the checks run from this
    // timer inside that loop. Polling every 10 ms for up to 500 tries gives about 5 s before the
    // detail is rejected to unblock the test.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TF_ConsultaCargasExpedidasDetalhe* d = F_ConsultaCargasExpedidasDetalhe;
        if (d && d->isVisible()) {
            poll.stop();
            EXPECT_TRUE(d->isModal());
            shown = d->DBText_Romaneio->text();
            bound = d->Qr_NotaSaida.paramByName("SEQUENCIAL_ROMANEIO").value().toString();
            rows = d->Qr_NotaSaida.recordCount();
            d->B_Sair->click();
        } else if (++tries > 500) {
            poll.stop();
            if (d)
                d->reject();
        }
    });
    poll.start(10);
    QTest::mouseDClick(site->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(shown, romaneio);
    EXPECT_EQ(bound, romaneio);
    db::Query expected;
    expected.sql().setLines(cargas::notaSaidaStatement());
    // Recomputes the detail's row count with its own statement, bound to the same load number.
    expected.paramByName("sequencial_romaneio").setAsFloat(romaneio.toDouble());
    expected.open();
    EXPECT_EQ(rows, expected.recordCount());
    EXPECT_TRUE(F_ConsultaCargasExpedidasDetalhe.isNull());  // released on closing
    // Opening the detail must not move the grid's current record.
    EXPECT_EQ(s->Qr_Romaneio.recNo(), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ConsultaTest, FooterSumsCoverEveryRowInTheirFormats)
{
    auto s = open();
    s->cmbEmpresa->setKeyValue(0);
    s->EdtDataInicial->setDate(kHoje - 364);
    s->B_Localiza->click();
    const int rows = s->Qr_Romaneio.recordCount();
    // With more than two fetch chunks, the footer must add rows the grid has not yet fetched.
    ASSERT_GT(rows, 2 * 256);  // more than the grid fetches for its first screens

    db::Query all;
    all.sql().setLines(cargas::romaneioStatement());
    cargas::bindFiltro(all, {0, kHoje - 364, kHoje, 0, 0});
    all.open();
    int summed = 0;
    for (const cargas::RomaneioColumn& c : cargas::romaneioColumns()) {
        auto* column = s->View_Romaneio->columnByName(QStringLiteral("View_Romaneio") + c.field);
        ASSERT_NE(column, nullptr) << c.field;
        SCOPED_TRACE(c.field);
        if (!c.footerSum) {
            EXPECT_FALSE(s->View_Romaneio->footerValue(column).has_value());
            continue;
        }
        ++summed;
        double expected = 0;
        for (all.first(); !all.eof(); all.next())
            expected += all.fieldByName(c.field).asFloat();
        const auto value = s->View_Romaneio->footerValue(column);
        ASSERT_TRUE(value.has_value());
        // The tolerance is relative, with a floor of 1. An expected sum of 2,000,000 allows an
        // error of 2, while a sum of 0.5 allows 1e-6.
        EXPECT_NEAR(*value, expected, 1e-6 * std::max(1.0, std::abs(expected)));
        EXPECT_EQ(s->View_Romaneio->footerText(column), grid::formatFloat(c.footerFormat, *value));
    }
    // Exactly 10 columns are marked for a footer sum. Columns without the mark must have no footer
    // value.
    EXPECT_EQ(summed, 10);
    auto* peso = s->View_Romaneio->columnByName("View_RomaneioPESO_BRUTO");
    // The decimal separator must be a comma.
    EXPECT_TRUE(s->View_Romaneio->footerText(peso).contains(',')) << "money sums keep two decimals";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A search shows a screenful of rows as soon as the statement returns, and
// reads the rest while the screen is idle: the footer shows "…" until the
// last row, then the exact sums, also when the user scrolls on (fetching
// ahead of the reading) or searches again before the reading ends.
TEST_F(ConsultaTest, FirstRowsComeAtOnceAndTheFooterSumsFollowTheReading)
{
    auto s = open();
    auto* v = s->View_Romaneio;
    // Recomputes each summed column over every row of an independent query, keyed by field name.
    const auto sums = [&](const cargas::FiltroRomaneio& filtro) {
        db::Query all;
        all.sql().setLines(cargas::romaneioStatement());
        cargas::bindFiltro(all, filtro);
        all.open();
        std::map<std::string, double> expected;
        for (all.first(); !all.eof(); all.next())
            for (const cargas::RomaneioColumn& c : cargas::romaneioColumns())
                if (c.footerSum)
                    expected[c.field] += all.fieldByName(c.field).asFloat();
        return expected;
    };
    struct Case {
        const char* name;
        double desde;
        bool scroll;  // to the last row while the rest is read
    };
    // The cases cover a year read without scrolling, a year with a scroll to the last row during
    // the read, and a month searched while the year is still being read.
    const Case cases[] = {{"a year", kHoje - 364, false}, {"a year, scrolled", kHoje - 364, true},
                          {"a month after a year", kHoje - 30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->cmbEmpresa->setKeyValue(0);
        s->EdtDataInicial->setDate(kHoje - 364);
        s->B_Localiza->click();  // a year
        if (c.desde != kHoje - 364) {
            // Asserting that the read is still running guarantees the month search really
            // interrupts it.
            ASSERT_TRUE(v->readingRest());
            s->EdtDataInicial->setDate(c.desde);
            s->B_Localiza->click();  // before the year is read
        }
        const cargas::FiltroRomaneio filtro{0, c.desde, kHoje, 0, 0};
        const int rows = loadCount(filtro);
        if (c.desde == kHoje - 364) {
            ASSERT_GT(rows, 2 * grid::QueryModel::kFetchChunk);
            // Straight after the search, only one chunk is in the model, and the footer shows "…"
            // instead of a partial sum.
            EXPECT_EQ(v->site()->model().rowCount(), grid::QueryModel::kFetchChunk) << "a screenful at once";
            EXPECT_TRUE(v->readingRest());
            auto* frete = v->columnByName("View_RomaneioVALOR_FRETE");
            EXPECT_EQ(v->shownFooterText(frete), QString::fromUtf8("…"));
        }
        if (c.scroll) {
            v->site()->scrollToBottom();
            QTest::qWait(1);
        }
        // Waits up to 20 s for the background read to finish, then checks that every row was
        // fetched.
        QTRY_VERIFY_WITH_TIMEOUT(!v->readingRest(), 20000);
        EXPECT_TRUE(s->Qr_Romaneio.fetchedAll());
        EXPECT_EQ(s->Qr_Romaneio.fetchedCount(), rows);
        QTRY_COMPARE(v->site()->model().rowCount(), rows);
        const auto expected = sums(filtro);
        for (const cargas::RomaneioColumn& col : cargas::romaneioColumns()) {
            if (!col.footerSum)
                continue;
            auto* column = v->columnByName(QStringLiteral("View_Romaneio") + col.field);
            SCOPED_TRACE(col.field);
            const double sum = expected.at(col.field);
            const auto value = v->footerValue(column);
            ASSERT_TRUE(value.has_value());
            EXPECT_NEAR(*value, sum, 1e-6 * std::max(1.0, std::abs(sum)));
            EXPECT_EQ(v->shownFooterText(column), grid::formatFloat(col.footerFormat, *value));
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ConsultaTest, ShownModallyAndModelesslyThroughExibirConsulta)
{
    // Replaces the connection's clock with the current date and time for this test.
    m_conn->setClock([] { return db::toDayCount(QDateTime::currentDateTime()); });
    QPointer<TF_ConsultaCargasExpedidas> modal = new TF_ConsultaCargasExpedidas;
    bool wasVisible = false;
    whenShown(*modal, [&] {
        wasVisible = modal->isVisible() && modal->Qr_Romaneio.active();
        modal->B_Sair->click();
    });
    // The modal call returns only after B_Sair closes the window from the whenShown callback. The
    // QPointer then shows that the window was freed.
    frame::ExibirConsulta(modal, true);
    EXPECT_TRUE(wasVisible);
    EXPECT_TRUE(modal.isNull());  // freed after closing

    auto modeless = std::make_unique<TF_ConsultaCargasExpedidas>();
    // The modeless call returns at once, with the screen visible and its search already done.
    frame::ExibirConsulta(modeless.get(), false);
    EXPECT_TRUE(modeless->isVisible());
    EXPECT_TRUE(modeless->Qr_Romaneio.active());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ConsultaTest, PictureOfAMonthOfLoads)
{
    auto s = open();
    s->cmbEmpresa->setKeyValue(0);
    s->EdtDataInicial->setDate(kHoje - 30);
    s->B_Localiza->click();
    ASSERT_GT(s->Qr_Romaneio.recordCount(), 10);
    s->Qr_Romaneio.setRecNo(3);
    s->Edt_Veiculo->setFocus();
    // Waits up to 100 × 10 ms for at least 10 grid rows, then lets painting settle before saving
    // the picture.
    for (int i = 0; i < 100 && s->View_Romaneio->site()->model().rowCount() < 10; ++i)
        QTest::qWait(10);
    QTest::qWait(50);
    savePicture(*s, "consulta_cargas_expedidas.png");
    // The second picture shows the columns to the right after a horizontal scroll.
    scrollRight(*s);
    savePicture(*s, "consulta_cargas_expedidas_direita.png");
}

} // namespace
