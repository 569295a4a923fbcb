// The reference host screen hands itself to a print export through its
// variable, and the grid's selection order reaches the print run.

#include "FreightFixture.h"

#include "F_Fretes_CTRC.h"
#include "U_Impressao_Frete_CTRC_Tombelha.h"

#include "db/engine/DayCount.h"
#include "grid/DBGrid.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QItemSelectionModel>
#include <QPushButton>

TEST_F(FreightFixture, ScreenPrintsTheGridSelectionThroughItsVariable)
{
    host::TF_Fretes_CTRC_Tela tela;
    EXPECT_EQ(tela.windowTitle(), QString::fromUtf8("Conhecimento de Transportes Rodoviário de Cargas"));
    // The two ends lie in the same day count, one at its start and one just before the next count,
    // so the search covers that single day only.
    tela.findChild<QDateTimeEdit*>("AdrockDateTimeEdit1")->setDateTime(db::fromDayCount(46006));
    tela.findChild<QDateTimeEdit*>("AdrockDateTimeEdit2")->setDateTime(db::fromDayCount(46006.999));
    tela.findChild<QPushButton*>("B_Localiza")->click();
    ASSERT_EQ(tela.Q_Fretes().recordCount(), 3);  // pending only: 345, 1003, 1234567

    // Each modal dialog the print component opens gets closed with result 0 on the next event-loop
    // turn, so the click below returns instead of waiting for a user.
    tela.RDprint1().setModalHook([](QDialog& d) { QTimer::singleShot(0, &d, [&d] { d.done(0); }); });
    auto* grid = tela.findChild<grid::TDBGrid*>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    QCoreApplication::processEvents();  // the model takes fetched rows in after the event
    ASSERT_EQ(grid->model().rowCount(), 3);
    auto* selection = grid->selectionModel();
    // Row 2 is selected before row 0, and the print must keep that order rather than the grid's
    // row order.
    for (int row : {2, 0})
        selection->select(grid->model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    TF_Fretes_CTRC** received = nullptr;
    // The export receives the address of the screen's own variable, which it records before
    // running the print.
    tela.setPrintRequests({}, [&](TF_Fretes_CTRC** ref) {
        received = ref;
        Impressao_Frete_CTRC_Tombelha(ref);
    });
    tela.findChild<QPushButton*>("B_ImprimirTombelha")->click();
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(*received, static_cast<TF_Fretes_CTRC*>(&tela));
    const printkit::Document& doc = tela.RDprint1().documento();
    ASSERT_EQ(doc.pages.size(), 2u);
    // The dump separates pages with a form feed and a newline, so the split yields one string per
    // printed page.
    const QStringList pages = printkit::textDump(doc).split(QStringLiteral("\f\n"));
    // The first page holds row 2's 1234567 and the second holds row 0's 345, zero-padded to six
    // digits, at the same place (3, 120).
    EXPECT_TRUE(standsAt(pages[0].split(u'\n'), 3, 120, QStringLiteral("1234567")));
    EXPECT_TRUE(standsAt(pages[1].split(u'\n'), 3, 120, QStringLiteral("000345")));
}
