/*
 * GoogleTest suite that drives the TF_PesquisaGlobal5 lookup dialog from a LookupFixture. Each
 * test passes whenShown a lambda that acts on the open dialog, then calls Open, which returns the
 * chosen field value once the dialog closes, or a null QVariant on cancel. Registering the lambda
 * must come first, since Open only returns after the lambda has closed the dialog. The assertions
 * check the generated statement lines, the single bound parameter, row counts, focus and
 * visibility, and the fixture's errors list.
 */
#include "LookupFixture.h"

#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/LookupParts.h"
#include "lookup/SearchClause.h"

#include "db/engine/DatabaseError.h"
#include "grid/DBGrid.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Holds one dialog per test, so no state carries over from one test to the next unless a test
// reopens the same instance.
class PesquisaGlobal5Test : public LookupFixture {
protected:
    void SetUp() override
    {
        LookupFixture::SetUp();
        // The dialog is built after the fixture's SetUp and destroyed before its TearDown, so it
        // never outlives what the fixture prepares.
        dlg = std::make_unique<TF_PesquisaGlobal5>();
    }
    void TearDown() override
    {
        dlg.reset();
        LookupFixture::TearDown();
    }

    // Picks the search field, the comparison and the case option, types the value.
    void fill(const QString& field, const QString& op, const QString& value, QRadioButton* caseOption = nullptr)
    {
        // findText returns -1 for an unknown caption, which leaves that combo box with no
        // selection instead of failing here.
        dlg->ComboBox1->setCurrentIndex(dlg->ComboBox1->findText(field));
        dlg->ComboBox2->setCurrentIndex(dlg->ComboBox2->findText(op));
        dlg->Word_Search->setText(value);
        (caseOption ? caseOption : dlg->RadioMaiuscula)->setChecked(true);
    }
    // Search from the keyboard, as the user does: Enter in the value box.
    void enter() { QTest::keyClick(dlg->Word_Search, Qt::Key_Return); }
    // Clicks a column title to sort the grid by that column. The click lands 4 pixels inside the
    // section, at half the header's height.
    void clickTitle(int column)
    {
        QHeaderView* h = dlg->DBGrid1->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 4, h->height() / 2));
    }
    // Reads through the grid's model with EditRole, so tests compare raw values such as integers
    // rather than display text.
    QVariant cell(int row, int column) { return dlg->DBGrid1->model().data(dlg->DBGrid1->model().index(row, column), Qt::EditRole); }
    // Returns 0 while the query is closed, so callers can ask for a count before any search has
    // opened it.
    int rows() { return dlg->Query.active() ? dlg->Query.recordCount() : 0; }

    std::unique_ptr<TF_PesquisaGlobal5> dlg;
};

TEST_F(PesquisaGlobal5Test, CarrierLookupNarrowsUntilOneRowConfirmsItself)
{
    whenShown(*dlg, [&] {
        // The caller's statement is wrapped as a subquery, with two marker lines after it. The
        // filter line goes after the WHERE marker and the sort line after the ORDER BY marker.
        EXPECT_EQ(dlg->Query.sql().lines(),
                  (QStringList{"SELECT * FROM (", kCarrierList, ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
        EXPECT_EQ(dlg->ComboBox1->count(), 3);
        EXPECT_EQ(dlg->ComboBox1->currentText(), "Código");
        EXPECT_EQ(dlg->ComboBox2->currentText(), "Iniciado");
        EXPECT_EQ(dlg->Tag, 1);
        EXPECT_TRUE(dlg->Panel1->isVisible());
        EXPECT_TRUE(dlg->B_Localiza->isVisible());
        EXPECT_EQ(dlg->focusWidget(), dlg->Word_Search);
        EXPECT_EQ(rows(), 4);

        fill("Código", "Iniciado", "1");  // 10 and 110
        enter();
        ASSERT_TRUE(dlg->isVisible());
        EXPECT_EQ(rows(), 2);
        // After a search that finds several rows, the cursor sits on the first row.
        EXPECT_EQ(dlg->Query.recNo(), 0);
        savePicture(*dlg, "lookup_pesquisaglobal5.png");
        fill("Código", "Iniciado", "11");
        enter();  // one row: the dialog closes with it
        EXPECT_FALSE(dlg->isVisible());
    });
    // As the assertions show, the third and fourth arguments preselect the search field and the
    // comparison by position. The second argument picks which column is returned, here the code.
    const QVariant code = dlg->Open(kCarrierList, 1, 1, 1, pgWordSearch, "");
    EXPECT_EQ(code.toInt(), 110);
    // The query is closed once Open returns.
    EXPECT_FALSE(dlg->Query.active());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5Test, SortAndFilterKeepEachOther)
{
    whenShown(*dlg, [&] {
        // A non-empty last argument to Open names the initial sort column. It is trimmed and
        // quoted, giving the sixth line.
        EXPECT_EQ(dlg->Query.sql().lines().value(5), "ORDER BY \"Razão Social\"");
        EXPECT_EQ(cell(0, 0).toInt(), 110);  // Delta Logística first
        clickTitle(0);                       // the OrderField line goes
        EXPECT_EQ(dlg->Query.sql().lines().mid(4), (QStringList{"/* Clausula ORDER BY */", "ORDER BY \"Código\""}));
        clickTitle(0);  // again: still ascending
        EXPECT_EQ(cell(0, 0).toInt(), 10);

        fill("Razão Social", "Contendo", "ta");  // Beta and Delta
        enter();
        EXPECT_EQ(rows(), 2);
        // The ORDER BY line is kept when the search adds its filter line.
        EXPECT_EQ(cell(0, 0).toInt(), 20);  // the sort survived the search
        clickTitle(2);
        EXPECT_EQ(rows(), 2);  // the filter survived the sort
        EXPECT_EQ(cell(0, 0).toInt(), 110);
        enter();
        EXPECT_EQ(cell(0, 0).toInt(), 110);
        // Five template lines, plus one filter line and one sort line, make 7. Searching again
        // replaces the filter line instead of adding a second one.
        EXPECT_EQ(dlg->Query.sql().count(), 7);
        QTest::keyClick(dlg->DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(dlg->Open(kCarrierList, 1, 1, 1, pgWordSearch, " Razão Social ").isNull());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5Test, RowIdCountsForPositionsButIsNeitherOfferedNorShown)
{
    const QString sql = "select rowid, codigo, placa, descricao from velor_fro.veiculo_teste";
    whenShown(*dlg, [&] {
        EXPECT_EQ(dlg->ComboBox1->count(), 3);
        // The ROWID column still counts toward field positions, so preselection 3 lands on PLACA,
        // the fourth column, counted from 0.
        EXPECT_EQ(dlg->ComboBox1->findText("ROWID"), -1);
        EXPECT_EQ(dlg->ComboBox1->currentText(), "PLACA");
        EXPECT_EQ(dlg->ComboBox2->currentText(), "Contendo");
        fill("PLACA", "Contendo", "ab");
        enter();
        EXPECT_EQ(rows(), 2);
        EXPECT_EQ(dlg->DBGrid1->fieldName(0).toUpper(), "ROWID");
        // The hidden ROWID column still holds grid column 0, so return column 3 is descricao after
        // rowid and codigo. The single match for "d2" makes Open return 501.
        EXPECT_TRUE(dlg->DBGrid1->isColumnHidden(0));  // also after a reopening
        fill("PLACA", "Contendo", "d2");
        enter();
    });
    EXPECT_EQ(dlg->Open(sql, 1, 3, 3, pgWordSearch, "").toInt(), 501);

    // A preselection that falls on the ROWID leaves no field selected.
    whenShown(*dlg, [&] {
        EXPECT_EQ(dlg->ComboBox1->currentIndex(), -1);
        dlg->B_Cancela->click();
    });
    // Preselecting position 1 points at ROWID, which is not offered, so the combo box stays at -1
    // until the user chooses a field.
    EXPECT_TRUE(dlg->Open(sql, 1, 1, 3, pgWordSearch, "").isNull());
}

// One typed value, the comparison and case option, the rows expected, and the code returned when
// exactly one row is found.
struct HostileCase {
    const char* typed;
    const char* op;
    bool identical;
    int expectedRows;  // 1: the dialog returns `code`
    int code;
};

// Each case must be matched as a literal value through the bound parameter. The filter line is
// compared with lookup::filterLine, not with a literal string.
TEST_F(PesquisaGlobal5Test, TypedValuesAreFoundAsTypedAndNeverChangeTheStatement)
{
    run("create table velor.hostil (codigo integer, texto varchar2(60))");
    run("insert into velor.hostil values (1, 'O''Brien'), (2, 'x'' or ''1''=''1'),"
        " (3, 'a; delete from velor.hostil; --'), (4, '/* Clausula WHERE */'), (5, '50%'), (6, '500 caixas'),"
        " (7, 'a_b'), (8, 'axb'), (9, ':WordSearch')");
    const QString sql = "select codigo, texto from velor.hostil";
    const std::vector<HostileCase> cases{
        {"O'Brien", "=", true, 1, 1},
        {"x' or '1'='1", "=", true, 1, 2},
        {"a; delete from velor.hostil; --", "Contendo", false, 1, 3},
        {"--", "Contendo", false, 1, 3},
        {"/* Clausula WHERE */", "=", true, 1, 4},
        {"*/ or 1=1 /*", "Contendo", false, 0, 0},
        {"50%", "Contendo", true, 2, 0},  // "%" stays a wildcard
        {"a_b", "Contendo", true, 2, 0},  // and so does "_"
        {"a_b", "=", true, 1, 7},
        {":WordSearch", "=", true, 1, 9},
        // A backslash before a quote escapes nothing: the text is a value.
        {"X\\' UNION SELECT USUARIO FROM VELOR.USUARIO_EMPRESA --", "Contendo", false, 0, 0},
    };
    // The same dialog is reopened for every case, which shows that each search replaces the
    // previous filter line and parameter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        int seen = -1;
        whenShown(*dlg, [&] {
            fill("TEXTO", c.op, typed, c.identical ? dlg->RadioIdentico : dlg->RadioMaiuscula);
            enter();
            // A single match closes the dialog during enter(). Any other count leaves it open, so
            // the test records the count and cancels.
            if (dlg->isVisible()) {
                seen = rows();
                dlg->B_Cancela->click();
            }
        });
        const QVariant result = dlg->Open(sql, 1, 2, 1, pgWordSearch, "");
        if (c.expectedRows == 1) {
            EXPECT_EQ(result.toInt(), c.code);
        } else {
            EXPECT_TRUE(result.isNull());
            EXPECT_EQ(seen, c.expectedRows);
        }
        const QStringList lines = dlg->Query.sql().lines();
        // Five template lines plus one filter line at index 4, directly after the WHERE marker.
        ASSERT_EQ(lines.size(), 6);
        const lookup::SearchFilter filter = lookup::filterLine("TEXTO", c.op, typed,
                                                               c.identical ? lookup::CaseOption::Identico
                                                                           : lookup::CaseOption::Maiusculas);
        EXPECT_EQ(lines[4], filter.line);
        // Whatever the text, exactly one parameter is bound, and it holds the pattern that
        // filterLine derives.
        ASSERT_EQ(dlg->Query.paramCount(), 1);
        EXPECT_EQ(dlg->Query.param(0).value().toString(), filter.value);
    }
    db::Query count;
    count.sql().add("select count(*) from velor.hostil");
    count.open();
    // All nine rows still exist, so the typed delete statement was never executed.
    EXPECT_EQ(count.field(0).asInteger(), 9);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

struct CaseOptionCase {
    const char* typed;
    const char* option;
    int code;  // 0: no row
};

// The Maiúscula and Minúscula options fold both sides to one case, while Identico compares as
// typed. So "gama" fails under Identico but "Gama" matches, and "rodoviário" matches under
// upper-case folding.
TEST_F(PesquisaGlobal5Test, CaseOptionDecidesWhetherLetterCaseCounts)
{
    const std::vector<CaseOptionCase> cases{
        {"gama", "RadioMaiuscula", 30}, {"GAMA", "RadioMinuscula", 30}, {"gama", "RadioIdentico", 0},
        {"Gama", "RadioIdentico", 30},  {"rodoviário", "RadioMaiuscula", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.option);
        whenShown(*dlg, [&] {
            fill("Razão Social", "Iniciado", c.typed, dlg->findChild<QRadioButton*>(c.option));
            enter();
            if (dlg->isVisible()) {  // no row: the dialog stays, the grid takes the focus
                EXPECT_EQ(rows(), 0);
                EXPECT_EQ(dlg->focusWidget(), dlg->DBGrid1);
                dlg->B_Cancela->click();
            }
        });
        // Search field 3 is Razão Social and comparison 1 is Iniciado, though fill sets both again
        // anyway.
        const QVariant result = dlg->Open(kCarrierList, 1, 3, 1, pgWordSearch, "");
        EXPECT_EQ(result.isNull() ? 0 : result.toInt(), c.code);
    }
}

TEST_F(PesquisaGlobal5Test, KeysAndButtonStateAndWhatSurvivesALookup)
{
    whenShown(*dlg, [&] {
        EXPECT_FALSE(dlg->B_Localiza->isEnabled());
        dlg->Word_Search->setText("x");
        EXPECT_TRUE(dlg->B_Localiza->isEnabled());
        dlg->Word_Search->clear();
        EXPECT_FALSE(dlg->B_Localiza->isEnabled());
        // An empty value still searches. Iniciado appends the wildcard, so the parameter is "%"
        // and all 4 rows match.
        enter();  // searches all the same, with an empty value
        EXPECT_EQ(dlg->Query.sql().lines().value(4), "WHERE UPPER(\"Código\") LIKE :PESQUISA_VALOR ");
        EXPECT_EQ(dlg->Query.paramByName("PESQUISA_VALOR").value().toString(), "%");
        EXPECT_EQ(rows(), 4);
        EXPECT_EQ(dlg->focusWidget(), dlg->Word_Search);  // rows found: the focus stays

        fill("Nome Fantasia", "Contendo", "Beta", dlg->RadioMinuscula);
        // F3 on the grid runs the same search as Enter. Contendo with Minúscula turns "Beta" into
        // "%beta%" against LOWER of the field.
        QTest::keyClick(dlg->DBGrid1, Qt::Key_F3);  // the grid menu's Localizar
        EXPECT_EQ(dlg->Query.sql().lines().value(4), "WHERE LOWER(\"Nome Fantasia\") LIKE :PESQUISA_VALOR ");
        EXPECT_EQ(dlg->Query.paramByName("PESQUISA_VALOR").value().toString(), "%beta%");
    });
    EXPECT_EQ(dlg->Open(kCarrierList, 1, 1, 1, pgWordSearch, "").toInt(), 20);

    whenShown(*dlg, [&] {
        // Reopening restores the five template lines and drops the earlier filter. The typed text,
        // the case option and the button state are kept.
        EXPECT_EQ(dlg->Query.sql().count(), 5);  // the earlier filter is gone
        EXPECT_EQ(dlg->Word_Search->text(), "Beta");
        // The kept text is fully selected, so new typing replaces it.
        EXPECT_EQ(dlg->Word_Search->selectedText(), "Beta");
        EXPECT_TRUE(dlg->RadioMinuscula->isChecked());
        EXPECT_TRUE(dlg->B_Localiza->isEnabled());
        QTest::keyClick(dlg->ComboBox1, Qt::Key_Escape);  // the window's menu: Cancela
    });
    EXPECT_TRUE(dlg->Open(kCarrierList, 1, 1, 1, pgWordSearch, "").isNull());
    EXPECT_EQ(dlg->result(), lookup::mrCancel);
}

TEST_F(PesquisaGlobal5Test, ErrorsOfTheFirstOpeningReachTheCallerThoseOfASearchTheErrorEvent)
{
    // An error in the first opening propagates out of Open as db::DatabaseError, before the dialog
    // is shown, and the query stays closed.
    EXPECT_THROW(dlg->Open("select nada from velor_ven.tabela_inexistente", 1, 1, 1, pgWordSearch, ""),
                 db::DatabaseError);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(dlg->Query.active());

    // No comparison preselected: the filter line lacks it and the database refuses it.
    whenShown(*dlg, [&] {
        // Preselection 10 is past the list of comparisons, so none is selected.
        EXPECT_EQ(dlg->ComboBox2->currentIndex(), -1);
        dlg->Word_Search->setText("gama");
        enter();
        EXPECT_TRUE(dlg->isVisible());
        // A failed search is reported to the fixture's errors list rather than thrown, and the
        // dialog stays open.
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(rows(), 0);
        fill("Razão Social", "Contendo", "gama");  // the next search replaces the bad line
        enter();
        EXPECT_FALSE(dlg->isVisible());
    });
    EXPECT_EQ(dlg->Open(kCarrierList, 1, 3, 10, pgWordSearch, "").toInt(), 30);
    // The later successful search added no error.
    EXPECT_EQ(errors.size(), 1);
}

// In pgSingle style the search panel, the button and the Localizar action are hidden or disabled.
// The grid gets the focus, and sorting still works.
TEST_F(PesquisaGlobal5Test, SingleStyleListsOnlyAndStillSorts)
{
    whenShown(*dlg, [&] {
        EXPECT_FALSE(dlg->Panel1->isVisible());
        EXPECT_FALSE(dlg->B_Localiza->isVisible());
        EXPECT_FALSE(dlg->Localizar1->isEnabled());
        EXPECT_EQ(dlg->Tag, 0);
        EXPECT_EQ(dlg->focusWidget(), dlg->DBGrid1);
        QTest::keyClick(dlg->DBGrid1, Qt::Key_F3);  // disabled: nothing happens
        EXPECT_EQ(dlg->Query.sql().count(), 5);
        clickTitle(2);
        EXPECT_EQ(cell(0, 0).toInt(), 110);
        savePicture(*dlg, "lookup_pesquisaglobal5_single.png");
        // After sorting by the third column, row 0 is 110 and row 1 is 30. Double-clicking row 1
        // returns 30.
        QTest::mouseDClick(dlg->DBGrid1->viewport(), Qt::LeftButton, {},
                           dlg->DBGrid1->visualRect(dlg->DBGrid1->model().index(1, 0)).center());
    });
    EXPECT_EQ(dlg->Open(kCarrierList, 1, 1, 1, pgSingle, "").toInt(), 30);
}

TEST_F(PesquisaGlobal5Test, FieldNamesWithQuotesAreSearchedAndSorted)
{
    const QString sql = "select codigo \"Cód \"\"X\"\"\", placa from velor_fro.veiculo_teste";
    whenShown(*dlg, [&] {
        EXPECT_EQ(dlg->ComboBox1->currentText(), "Cód \"X\"");
        clickTitle(0);
        // Quotes inside a field name are doubled within the quoted identifier.
        EXPECT_EQ(dlg->Query.sql().lines().value(5), "ORDER BY \"Cód \"\"X\"\"\"");
        EXPECT_EQ(rows(), 3);
        fill("Cód \"X\"", "=", "8", dlg->RadioIdentico);
        enter();
    });
    // Return column 2 is placa, so the match for code 8 returns its plate text.
    EXPECT_EQ(dlg->Open(sql, 2, 1, 4, pgWordSearch, "").toString(), "XYZ9K87");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5Test, DateFieldsAreSearchedByTheirDayText)
{
    // Dates computed by the statement too: the field is a date and its
    // text is the day as the session writes it, on a session set up as the
    // host sets up its own.
    run("BEGIN VELOR.SET_NLS_PARAMETERS; END;");
    run("create table velor_fro.viagem_teste (codigo integer, saida date)");
    run("insert into velor_fro.viagem_teste values (1, to_date('15/12/2026 12:00', 'DD/MM/YYYY HH24:MI')),"
        " (2, to_date('16/12/2026', 'DD/MM/YYYY')), (3, to_date('14/11/2026', 'DD/MM/YYYY'))");
    const QString sql = "select codigo \"Código\", saida \"Saída\", trunc(saida) dia from velor_fro.viagem_teste";
    whenShown(*dlg, [&] {
        // trunc(saida) reaches the dialog as a DateTime field. Its text, as the session formats
        // it, is what the comparison matches, so "12/2026" finds the 15th and 16th of December.
        EXPECT_EQ(dlg->Query.fieldByName("DIA").dataType(), db::DataType::DateTime);
        fill("DIA", "Contendo", "12/2026");
        enter();
        EXPECT_EQ(rows(), 2);
        fill("Saída", "=", "15/12/2026", dlg->RadioIdentico);
        enter();
        EXPECT_EQ(rows(), 0);  // that load left at noon, not at the day's midnight
        fill("DIA", "Iniciado", "15/12/2026");
        enter();  // one row: the dialog closes with it
    });
    EXPECT_EQ(dlg->Open(sql, 1, 1, 1, pgWordSearch, "").toInt(), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5Test, AnAccentedAliasIsSearchedAndSortedByItsUpperCaseName)
{
    const QString sql = "select codigo, descricao razão from velor_fro.veiculo_teste";
    whenShown(*dlg, [&] {
        // An unquoted alias comes back upper-cased, accent included, and that name is what is
        // offered, searched and sorted.
        EXPECT_EQ(dlg->Query.fieldNames(), QStringList({"CODIGO", "RAZÃO"}));
        clickTitle(1);
        // Sorting by the second column puts "Caminhão baú" first among the 3 rows.
        EXPECT_EQ(cell(0, 1).toString(), "Caminhão baú");
        EXPECT_EQ(rows(), 3);
        fill("RAZÃO", "Contendo", "furg");
        enter();  // one row: the dialog closes with it
    });
    EXPECT_EQ(dlg->Open(sql, 1, 2, 1, pgWordSearch, "").toInt(), 9);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
