// The progress dialog of a long statement: shown after its delay, and
// Esc or "Cancelar" cancels the statement, which fails with ORA-01013.
#include "../support/QtPrinters.h"
#include "db/embedded/SqliteConnection.h"
#include "db/engine/DatabaseError.h"
#include "gui/StatementProgress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Returns the visible top-level widget named "StatementProgress", or null when none is visible;
// the test uses it to act on the dialog while the statement runs and to check that it is gone
// afterwards.
QProgressDialog* shownProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("StatementProgress") && w->isVisible())
            return qobject_cast<QProgressDialog*>(w);
    return nullptr;
}

TEST(StatementProgress, EscOrCancelarStopsTheStatementShownAfterItsDelay)
{
    auto conn = db::Connection::open({}, {"velor"});
    // Fills the table with 2000 rows, so the three-way cross join below has 2000 × 2000 × 2000 = 8
    // 000 000 000 combinations and is still running when the timer fires.
    conn->exec("CREATE TABLE velor.t (x INTEGER);"
               "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000) "
               "INSERT INTO velor.t SELECT x FROM c");
    // Runs the same scenario twice: once cancelling with Esc, once with the dialog's single
    // button.
    for (const bool byEsc : {true, false}) {
        SCOPED_TRACE(byEsc ? "Esc" : "Cancelar");
        QString caption, button;
        {
            gui::StatementProgress progress(nullptr, QStringLiteral("Localizando..."), 100);
            // The single-shot fires only if events are processed while step() blocks below. An
            // ASSERT inside the lambda returns from the lambda alone, not from the test.
            QTimer::singleShot(400, [&] {
                QProgressDialog* dlg = shownProgress();
                ASSERT_NE(dlg, nullptr);
                caption = dlg->labelText();
                const auto buttons = dlg->findChildren<QPushButton*>();
                ASSERT_EQ(buttons.size(), 1);
                button = buttons.front()->text();
                if (byEsc)
                    QTest::keyClick(dlg, Qt::Key_Escape);
                else
                    buttons.front()->click();
            });
            // step() must throw the cancellation error; reaching ADD_FAILURE means the timer never
            // cancelled.
            try {
                auto st = conn->prepare(
                    "select count(*) from velor.t a, velor.t b, velor.t c where a.x + b.x + c.x > 0", {});
                st->step();
                ADD_FAILURE() << "the statement ended before the cancel";
            } catch (const db::DatabaseError& e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-01013: comando cancelado")))
                    << e.message().toStdString();
            }
        }
        // Caption and button text are captured inside the lambda and checked here, after the
        // progress object has gone out of scope.
        EXPECT_EQ(caption, "Localizando...");
        EXPECT_EQ(button, "Cancelar");
        EXPECT_EQ(shownProgress(), nullptr);
        EXPECT_FALSE(db::Connection::waitWatcher());
    }
    // A quick statement shows nothing.
    {
        // A progress object with no caption or delay given, around a single-table count that ends
        // before the dialog would show.
        gui::StatementProgress progress(nullptr);
        auto st = conn->prepare("select count(*) from velor.t", {});
        ASSERT_TRUE(st->step());
        EXPECT_EQ(st->value(0).toLongLong(), 2000);
        EXPECT_EQ(shownProgress(), nullptr);
    }
}

}  // namespace
