/*
 * Tests TF_PesquisaGlobal5Report over a six-customer table, with rows 3 and 5 inactive and row 2
 * marked in storage. Each step fills parametrosPesquisa through params, queues actions with
 * whenShown or openUnseen, and calls Open, which returns no value for any close that is not a
 * confirmation and a list of keys, possibly empty, for one. After Open the tests expect the
 * parameters back at the defaults atDefaults checks, and storedMarks still 1, so the grid's marks
 * never reach the table. Helpers read the grid view, its drawing hook and the query's statement
 * lines.
 */
#include "LookupFixture.h"

#include "lookup/C_PesquisaGlobal5Report.h"
#include "lookup/LookupParts.h"
#include "lookup/SearchClause.h"

#include "db/engine/DatabaseError.h"
#include "grid/CxGrid.h"
#include "grid/CxGridSite.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Six customers, two of them inactive; `marcado` is a stored mark that the
// dialog must never write.
const QString kCustomers = QStringLiteral("from velor.cliente_teste");

class PesquisaGlobal5ReportTest : public LookupFixture {
protected:
    void SetUp() override
    {
        LookupFixture::SetUp();
        run("create table velor.cliente_teste (codigo integer, nome varchar2(60), cidade varchar2(40),"
            " uf varchar2(2), marcado integer, ativo integer)");
        // Six customers: codes 3 and 5 inactive, code 2 marked, code 6 with a quote in its name.
        run("insert into velor.cliente_teste values"
            " (1, 'Açougue Central', 'Chapecó', 'SC', 0, 1), (2, 'Frigorífico Serra', 'Lages', 'SC', 1, 1),"
            " (3, 'Mercado Bom Preço', 'Curitiba', 'PR', 0, 0), (4, 'Casa de Carnes Sul', 'Joinville', 'SC', 0, 1),"
            " (5, 'Distribuidora Norte', 'Londrina', 'PR', 0, 0), (6, 'Empório O''Brien', 'Blumenau', 'SC', 0, 1)");
        dlg = std::make_unique<TF_PesquisaGlobal5Report>();
    }
    void TearDown() override
    {
        dlg.reset();
        LookupFixture::TearDown();
    }

    // The default arguments 1, 2 and 3 are the values atDefaults expects after a reset.
    void params(const QString& sql, bool multi, int resultField = 1, int defaultField = 2, int defaultOperator = 3)
    {
        auto& p = dlg->parametrosPesquisa;
        p.Sql = sql;
        p.utilizaMultiplasSelecao = multi;
        p.ResultField = resultField;
        p.DefaultField = defaultField;
        p.DefaultOperator = defaultOperator;
    }

    // Open for a lookup that must end before the dialog shows; a dialog
    // that shows anyway is closed unconfirmed and reported.
    std::optional<QStringList> openUnseen()
    {
        // A zero-interval timer fires on the first turn of the modal loop; if Open returns without
        // showing, the timer is destroyed on return and never fires.
        QTimer shown;  // dies with this call, so it never fires into a later dialog
        shown.setSingleShot(true);
        QObject::connect(&shown, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the dialog was shown";
            dlg->reject();
        });
        shown.start(0);
        return dlg->Open();
    }

    grid::TcxGridDBTableView* view() { return dlg->cxGrid1DBTableView1; }
    int rows() { return dlg->Query.active() ? dlg->Query.recordCount() : 0; }
    QStringList lines() { return dlg->Query.sql().lines(); }
    void clickCell(int row, int column, bool twice = false)
    {
        grid::CxGridSite* site = view()->site();
        // Waits at most 200 × 5 ms = 1 s for the model to hold row + 1 rows before clicking.
        for (int i = 0; i < 200 && site->model().rowCount() <= row; ++i)
            QTest::qWait(5);  // the view takes rows in as it is laid out
        ASSERT_GT(site->model().rowCount(), row);
        // The click lands at the centre of the cell's visual rectangle, in viewport coordinates.
        const QPoint at = site->visualRect(site->model().index(row, column)).center();
        if (twice)
            QTest::mouseDClick(site->viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(site->viewport(), Qt::LeftButton, {}, at);
    }
    void search(const QString& field, const QString& op, const QString& value, QRadioButton* caseOption = nullptr)
    {
        // An unknown text gives index -1, which leaves the combo box with no current item.
        dlg->ComboBox1->setCurrentIndex(dlg->ComboBox1->findText(field));
        dlg->ComboBox2->setCurrentIndex(dlg->ComboBox2->findText(op));
        dlg->Word_Search->setText(value);
        (caseOption ? caseOption : dlg->RadioMaiuscula)->setChecked(true);
        QTest::keyClick(dlg->Word_Search, Qt::Key_Return);
    }
    // Names of the fields bound to the shown data columns, in order.
    QStringList shownFields()
    {
        QStringList names;
        // Data columns run from 1 to kDataColumns; column 0 is skipped.
        for (int i = 1; i <= TF_PesquisaGlobal5Report::kDataColumns; ++i)
            if (view()->column(i)->visible())
                names << view()->column(i)->fieldName();
        return names;
    }
    // What the drawing hook makes of a cell of `row`.
    grid::TcxCustomDrawCell drawn(int row, bool selected)
    {
        // Builds a cell for the first data column and calls the view's draw hook directly, so
        // colours are checked without painting.
        grid::TcxCustomDrawCell cell;
        cell.Row = row;
        cell.Column = view()->column(1);
        cell.Selected = selected;
        cell.Color = Qt::white;
        view()->OnCustomDrawCell(*view(), cell);
        return cell;
    }
    bool atDefaults()
    {
        const TParametrosPesquisa& p = dlg->parametrosPesquisa;
        // The reset record: empty statement, fields 1 and 2, operator 3, no flag name,
        // pgWordSearch, single mode.
        return p.Sql.isEmpty() && p.ResultField == 1 && p.DefaultField == 2 && p.DefaultOperator == 3
               && p.nomeCampoAtivo.isEmpty() && p.Style == pgWordSearch && !p.utilizaMultiplasSelecao;
    }
    static int count(const QString& sql)
    {
        // Reads the first column of the first row as an integer.
        db::Query q;
        q.sql().add(sql);
        q.open();
        return int(q.field(0).asInteger());
    }
    // The setup stores one mark (code 2), so any other count means the dialog wrote marks.
    int storedMarks() { return count("select count(*) from velor.cliente_teste where marcado = 1"); }

    std::unique_ptr<TF_PesquisaGlobal5Report> dlg;
};

TEST_F(PesquisaGlobal5ReportTest, EveryWayOfNotConfirmingGivesNoListAndDefaults)
{
    const std::vector<std::pair<const char*, std::function<void(TF_PesquisaGlobal5Report&)>>> ways{
        {"B_Cancela", [](TF_PesquisaGlobal5Report& d) { d.B_Cancela->click(); }},
        {"Esc in the grid", [](TF_PesquisaGlobal5Report& d) { QTest::keyClick(d.cxGrid1DBTableView1->site(), Qt::Key_Escape); }},
        {"Esc in the value", [](TF_PesquisaGlobal5Report& d) { QTest::keyClick(d.Word_Search, Qt::Key_Escape); }},
        {"window closed", [](TF_PesquisaGlobal5Report& d) { d.close(); }},
    };
    for (const auto& [name, act] : ways) {
        SCOPED_TRACE(name);
        // Multi mode with the ATIVO flag, result field 2, default field 1 and operator 3.
        params("select marcado SEL, codigo, nome, ativo " + kCustomers, true, 2, 1, 3);
        dlg->parametrosPesquisa.nomeCampoAtivo = "ATIVO";
        whenShown(*dlg, [&] {
            clickCell(0, 0);  // a mark does not make a confirmation
            act(*dlg);
        });
        EXPECT_FALSE(dlg->Open().has_value());
        EXPECT_TRUE(atDefaults());
        EXPECT_FALSE(dlg->Query.active());
    }
    // The mark clicked on row 0 in every round never reached the table.
    EXPECT_EQ(storedMarks(), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5ReportTest, OpenWritesTheStatementAndOffersTheSearchPanel)
{
    params("select marcado SEL, codigo, nome, cidade, ativo " + kCustomers, true, 1, 2, 1);
    dlg->parametrosPesquisa.Style = pgSingle;  // not read
    whenShown(*dlg, [&] {
        // The statement becomes a derived table T, the default upper-case search wraps NOME in
        // UPPER, and the flag filter comes last, after the ORDER BY marker.
        const QStringList expected{"SELECT T.*  FROM (", "select marcado SEL, codigo, nome, cidade, ativo " + kCustomers,
                                   ") T ", "/* Clausula WHERE */", "WHERE UPPER(\"NOME\") LIKE :PESQUISA_VALOR ",
                                   "/* Clausula ORDER BY */", "AND ATIVO = 1"};
        EXPECT_EQ(lines(), expected);
        // The empty value becomes "%", which LIKE matches on every row.
        EXPECT_EQ(dlg->Query.paramByName("PESQUISA_VALOR").value().toString(), "%");
        EXPECT_EQ(dlg->windowTitle(), "Pesquisa ");
        EXPECT_TRUE(dlg->Panel1->isVisible());
        EXPECT_TRUE(dlg->B_Localiza->isVisible());
        EXPECT_TRUE(dlg->Localizar1->isEnabled());
        EXPECT_EQ(dlg->Tag, 1);
        QStringList offered;
        for (int i = 0; i < dlg->ComboBox1->count(); ++i)
            offered << dlg->ComboBox1->itemText(i);
        EXPECT_EQ(offered, QStringList({"CODIGO", "NOME", "CIDADE"}));  // neither SEL nor the flag
        EXPECT_EQ(dlg->ComboBox1->currentText(), "NOME");
        EXPECT_EQ(dlg->ComboBox2->currentText(), "Iniciado");
        EXPECT_EQ(dlg->focusWidget(), dlg->Word_Search);
        // Localizar stays disabled while the value is empty.
        EXPECT_FALSE(dlg->B_Localiza->isEnabled());

        dlg->Word_Search->setText("a");
        EXPECT_TRUE(dlg->B_Localiza->isEnabled());
        dlg->ComboBox2->setCurrentIndex(dlg->ComboBox2->findText("Contendo"));
        // RadioIdentico drops UPPER, and Contendo puts "%" on both sides of the value.
        dlg->RadioIdentico->setChecked(true);
        QTest::keyClick(view()->site(), Qt::Key_F3);  // the window's menu: Localizar
        EXPECT_EQ(lines().value(4), "WHERE \"NOME\" LIKE :PESQUISA_VALOR ");
        EXPECT_EQ(dlg->Query.paramByName("PESQUISA_VALOR").value().toString(), "%a%");
        // Case-sensitive "%a%" hits four names, but Mercado Bom Preço and Distribuidora Norte are
        // inactive; of the active rows Empório O'Brien has no "a", leaving three.
        EXPECT_EQ(rows(), 3);  // Açougue Central, Frigorífico Serra, Casa de Carnes Sul
        // "zzz" starts no name in lower-case mode, so no rows remain.
        search("NOME", "Iniciado", "zzz", dlg->RadioMinuscula);  // nothing found: the focus goes to the grid
        EXPECT_EQ(rows(), 0);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->focusWidget(), view()->site());
        dlg->B_Cancela->click();
    });
    EXPECT_FALSE(dlg->Open().has_value());

    // The typed value and the case option survive; the record does not.
    params("select codigo, nome " + kCustomers, false);
    // Single mode without a flag column: the flag panel, the multi-select panel and the mark
    // column are hidden. The kept value "zzz" is searched again at show, so there are no rows.
    whenShown(*dlg, [&] {
        EXPECT_EQ(dlg->Word_Search->selectedText(), "zzz");
        EXPECT_TRUE(dlg->RadioMinuscula->isChecked());
        EXPECT_FALSE(dlg->pnlAtivo->isVisible());
        EXPECT_FALSE(dlg->pnlMultiplasSelecao->isVisible());
        EXPECT_FALSE(dlg->grdColunSelecionado->visible());
        EXPECT_EQ(rows(), 0);
        // Upper-case Contendo "Sul" finds only Casa de Carnes Sul, and a single row confirms
        // itself, so Open returns code 4.
        search("NOME", "Contendo", "Sul");
    });
    EXPECT_EQ(dlg->Open(), QStringList({"4"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

struct MarkCase {
    const char* name;
    int resultField;
    std::vector<int> clicks;  // rows whose box is clicked
    // Clicks go to column 0, where the mark box is; a double click goes to column 2.
    int doubleClicked;        // row double-clicked to confirm, -1: B_OK
    QStringList expected;
};

TEST_F(PesquisaGlobal5ReportTest, MultiSelectReturnsTheMarkedRowsOnly)
{
    // Listed in code order; row 1 (code 2) comes marked by the statement.
    const QString sql = "select marcado SEL, codigo, nome " + kCustomers + " order by codigo";
    // Row 1 starts marked, so the rows clicked add to or remove from {code 2}: clicking it unmarks
    // it, clicking row 3 twice leaves it unmarked, and double-clicking row 4 marks code 5 and
    // confirms.
    const std::vector<MarkCase> cases{
        {"as the statement marked them", 1, {}, -1, {"2"}},
        {"nothing marked", 1, {1}, -1, {}},
        {"two more marked", 1, {0, 5}, -1, {"1", "2", "6"}},
        {"marked twice is unmarked", 1, {3, 3}, -1, {"2"}},
        {"the field after the key", 2, {0}, -1, {"Açougue Central", "Frigorífico Serra"}},
        {"a double click marks and confirms", 1, {}, 4, {"2", "5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In multi mode the result field counts from the field after SEL: 1 gives CODIGO and 2
        // gives NOME.
        params(sql, true, c.resultField);
        whenShown(*dlg, [&] {
            ASSERT_EQ(rows(), 6);
            for (int row : c.clicks)
                clickCell(row, 0);
            if (c.doubleClicked >= 0)
                clickCell(c.doubleClicked, 2, true);
            else
                dlg->B_OK->click();
        });
        const std::optional<QStringList> keys = dlg->Open();
        ASSERT_TRUE(keys.has_value());  // an empty list, not no list
        EXPECT_EQ(*keys, c.expected);
        // A confirmation resets the record as a cancel does.
        EXPECT_TRUE(atDefaults());
    }
    EXPECT_EQ(storedMarks(), 1);  // the marks never reach the database
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5ReportTest, SingleModeReturnsTheCurrentRow)
{
    // Result field 3 is CIDADE; row 2 holds code 3, Curitiba.
    params("select codigo, nome, cidade " + kCustomers + " order by codigo", false, 3);
    whenShown(*dlg, [&] {
        clickCell(2, 1);
        // recNo counts from 0, matching the clicked row index.
        EXPECT_EQ(dlg->Query.recNo(), 2);
        QTest::keyClick(view()->site(), Qt::Key_Return);  // the window's menu: OK
    });
    EXPECT_EQ(dlg->Open(), QStringList({"Curitiba"}));

    params("select codigo, nome " + kCustomers + " order by codigo", false);
    // A double click on row 4 (code 5) confirms in single mode.
    whenShown(*dlg, [&] { clickCell(4, 1, true); });
    EXPECT_EQ(dlg->Open(), QStringList({"5"}));

    // OK with no row to take, after an empty result or a search that
    // failed: an empty list, never an empty key.
    params("select codigo, nome " + kCustomers, false);
    whenShown(*dlg, [&] {
        // "=" with "ninguém" leaves no rows, and OK then yields an empty list.
        search("NOME", "=", "ninguém");
        dlg->B_OK->click();
    });
    EXPECT_EQ(dlg->Open(), QStringList());
    params("select codigo, nome " + kCustomers, false);
    whenShown(*dlg, [&] {
        search("NOME", "", "gama");  // no comparison: the database refuses the filter
        EXPECT_FALSE(dlg->Query.active());
        // The database's refusal reaches the exception hook once and leaves the query closed.
        EXPECT_EQ(errors.size(), 1);
        dlg->B_OK->click();
    });
    EXPECT_EQ(dlg->Open(), QStringList());
    errors.clear();  // the failed search's error went to the error display
}

TEST_F(PesquisaGlobal5ReportTest, AResultOfOneRowConfirmsItself)
{
    struct Case {
        const char* sql;
        bool multi;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"select marcado SEL, codigo, nome from velor.cliente_teste where codigo = 4", true, {"4"}},  // not marked
        {"select codigo, nome from velor.cliente_teste where codigo = 4", false, {"4"}},
        // Two rows, one inactive: the first listing (active only) has one.
        {"select marcado SEL, codigo, ativo from velor.cliente_teste where codigo in (3, 4)", true, {"4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // Result and default field 1, so each key is CODIGO.
        params(c.sql, c.multi, 1, 1);
        // No dialog may show: a result of one row returns at once, marked or not.
        EXPECT_EQ(openUnseen(), c.expected);
        EXPECT_TRUE(atDefaults());
    }

    // A search that narrows to one row closes the dialog with it.
    params("select marcado SEL, codigo, nome " + kCustomers, true);
    whenShown(*dlg, [&] {
        EXPECT_EQ(rows(), 6);
        // Upper-case Contendo "serra" leaves only Frigorífico Serra, code 2; the dialog closes
        // before Open returns.
        search("NOME", "Contendo", "serra");
        EXPECT_FALSE(dlg->isVisible());
    });
    EXPECT_EQ(dlg->Open(), QStringList({"2"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5ReportTest, TheWordAtivoAnywhereTurnsTheFlagFilterOn)
{
    struct Case {
        const char* sql;
        const char* flagGiven;
        bool panel;
        int rows;      // in the first listing
        int errors;    // reaching the error display
        const char* lastLine;
    };
    // A flag named in the record is used as given; otherwise the word ATIVO anywhere in the
    // statement turns the filter on. In the third case it is found inside 'INATIVO', so the filter
    // names a missing field, the listing fails with one error and shows no rows. Without the word
    // there is no filter and the last line is the ORDER BY marker.
    const std::vector<Case> cases{
        {"select codigo, nome, ativo from velor.cliente_teste", "", true, 4, 0, "AND ATIVO = 1"},
        {"select codigo, nome, ativo situacao from velor.cliente_teste", "SITUACAO", true, 4, 0,
         "AND SITUACAO = 1"},
        // Inside another word: the filter names a field the result lacks.
        {"select codigo, nome from velor.cliente_teste where nome <> 'INATIVO'", "", true, 0, 1,
         "AND ATIVO = 1"},
        {"select codigo, nome, cidade from velor.cliente_teste", "", false, 6, 0, "/* Clausula ORDER BY */"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // Cleared per case, since the third case adds one error.
        errors.clear();
        params(c.sql, false);
        dlg->parametrosPesquisa.nomeCampoAtivo = c.flagGiven;
        whenShown(*dlg, [&] {
            EXPECT_EQ(dlg->pnlAtivo->isVisible(), c.panel);
            EXPECT_TRUE(dlg->chkAtivos->isChecked());
            EXPECT_FALSE(dlg->chkInativos->isChecked());
            EXPECT_EQ(rows(), c.rows);
            EXPECT_EQ(errors.size(), c.errors);
            EXPECT_EQ(lines().last(), c.lastLine);
            // With the flag panel the flag column is hidden, so only the first two names show.
            EXPECT_EQ(shownFields(), QStringList({"CODIGO", "NOME", "CIDADE"}).mid(0, c.panel ? 2 : 3));
            // The flag field is never offered for searching.
            EXPECT_EQ(dlg->ComboBox1->findText("ATIVO"), -1);
            dlg->B_Cancela->click();
        });
        EXPECT_FALSE(dlg->Open().has_value());
        EXPECT_TRUE(atDefaults());
    }
}

TEST_F(PesquisaGlobal5ReportTest, TheBoxesChooseActiveInactiveOrBothAndInactiveRowsAreRed)
{
    params("select codigo, nome, ativo " + kCustomers + " order by codigo", false);
    whenShown(*dlg, [&] {
        EXPECT_EQ(rows(), 4);
        // Checking Inativos as well drops the flag filter: an empty last line and all six rows.
        QTest::mouseClick(dlg->chkInativos, Qt::LeftButton);
        EXPECT_EQ(rows(), 6);
        EXPECT_EQ(lines().last(), "");
        dlg->Query.setRecNo(0);
        // The current, selected row is drawn white on the selection colour.
        EXPECT_EQ(drawn(0, true).TextColor, QColor(Qt::white));
        EXPECT_EQ(drawn(0, true).Color, QColor(10, 36, 106));
        EXPECT_EQ(drawn(1, false).TextColor, QColor(Qt::black));  // code 2, active
        EXPECT_EQ(drawn(2, false).TextColor, QColor(Qt::red));    // code 3, inactive
        EXPECT_EQ(drawn(2, false).Color, QColor(Qt::white));      // background left as it is

        // Unchecking Ativos leaves only the inactive rows, codes 3 and 5.
        QTest::mouseClick(dlg->chkAtivos, Qt::LeftButton);
        EXPECT_EQ(rows(), 2);
        EXPECT_EQ(lines().last(), "AND ATIVO = 0");
        const QStringList before = lines();
        // Unchecking both is refused with an information message; the statement and the rows stay
        // as they were.
        QTest::mouseClick(dlg->chkInativos, Qt::LeftButton);  // neither: refused
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].messageKind, gui::MessageKind::Information);
        EXPECT_EQ(dialogs[0].text, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(rows(), 2);  // the grid keeps its rows
        savePicture(*dlg, "lookup_pesquisaglobal5report_refused.png");
        dlg->B_Cancela->click();
    });
    EXPECT_FALSE(dlg->Open().has_value());

    // The next show starts from "Ativos" again; without a flag nothing is red.
    params("select codigo, nome, ativo situacao " + kCustomers + " order by codigo", false);
    // The flag field is SITUACAO here, yet both boxes start in their default state again.
    dlg->parametrosPesquisa.nomeCampoAtivo = "SITUACAO";
    whenShown(*dlg, [&] {
        EXPECT_TRUE(dlg->chkAtivos->isChecked());
        EXPECT_FALSE(dlg->chkInativos->isChecked());
        dlg->B_Cancela->click();
    });
    EXPECT_FALSE(dlg->Open().has_value());
    params("select codigo, nome " + kCustomers + " order by codigo", false);
    whenShown(*dlg, [&] {
        // Code 3 is inactive, but without a flag column its text stays black.
        EXPECT_EQ(drawn(2, false).TextColor, QColor(Qt::black));
        dlg->B_Cancela->click();
    });
    EXPECT_FALSE(dlg->Open().has_value());
}

TEST_F(PesquisaGlobal5ReportTest, ColumnsFollowEachOpensFieldsAndSizing)
{
    struct Case {
        const char* fields;
        bool multi;
        QStringList shown;
        bool autoWidth;
    };
    // In these cases the width is automatic exactly when the visible columns, counting the mark
    // column in multi mode, number three or fewer.
    const std::vector<Case> cases{
        {"codigo, nome", false, {"CODIGO", "NOME"}, true},
        {"codigo, nome, cidade, uf, marcado", false, {"CODIGO", "NOME", "CIDADE", "UF", "MARCADO"}, false},
        {"codigo, nome, cidade, ativo", false, {"CODIGO", "NOME", "CIDADE"}, true},
        {"codigo, nome, cidade, uf, ativo", false, {"CODIGO", "NOME", "CIDADE", "UF"}, false},
        {"marcado SEL, codigo, nome", true, {"CODIGO", "NOME"}, true},
        {"marcado SEL, codigo, nome, cidade", true, {"CODIGO", "NOME", "CIDADE"}, false},
        {"codigo", false, {"CODIGO"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        params(QStringLiteral("select %1 ").arg(c.fields) + kCustomers, c.multi, 1, 1);
        whenShown(*dlg, [&] {
            EXPECT_EQ(shownFields(), c.shown);
            // The mark column shows only in multi mode, bound to SEL with an empty caption.
            EXPECT_EQ(dlg->grdColunSelecionado->visible(), c.multi);
            if (c.multi) {
                EXPECT_EQ(dlg->grdColunSelecionado->fieldName(), "SEL");
                EXPECT_EQ(dlg->grdColunSelecionado->caption(), "");
            }
            // The flag column is never shown.
            EXPECT_FALSE(dlg->grdAtivo->visible());
            EXPECT_EQ(view()->columnAutoWidth(), c.autoWidth);
            grid::CxGridSite* site = view()->site();
            int total = 0;
            for (int i = 0; i < site->model().columnCount(); ++i)
                if (!site->isColumnHidden(i))
                    total += site->columnWidth(i);
            // Automatic width makes the visible columns fill the viewport; otherwise column 2 is
            // sized to hold the longest name.
            if (c.autoWidth) {
                EXPECT_EQ(total, site->viewport()->width());
            } else {  // sized to the content: the longest name fits
                EXPECT_GE(site->columnWidth(2), site->fontMetrics().horizontalAdvance("Distribuidora Norte"));
            }
            // Column 1 keeps a width of at least 50 in both sizings.
            EXPECT_GE(site->columnWidth(1), 50);
            dlg->B_Cancela->click();
        });
        EXPECT_FALSE(dlg->Open().has_value());
    }
}

TEST_F(PesquisaGlobal5ReportTest, MarkAllNoneAndInverseKeepTheCurrentRow)
{
    params("select marcado SEL, codigo " + kCustomers + " order by codigo", true, 1, 1);
    const auto marks = [this] {
        QString m;
        for (int r = 0; r < rows(); ++r)
            m += dlg->Query.valueAt(r, 0).toString();
        return m;
    };
    whenShown(*dlg, [&] {
        // Only code 2 starts marked, from the statement.
        EXPECT_EQ(marks(), "010000");
        // Record 3 is made current to check that the buttons leave it there.
        dlg->Query.setRecNo(3);
        dlg->b_SelecionarTodos->click();
        EXPECT_EQ(marks(), "111111");
        EXPECT_EQ(dlg->Query.recNo(), 3);
        dlg->b_InverterSelecao->click();
        EXPECT_EQ(marks(), "000000");
        EXPECT_EQ(dlg->Query.recNo(), 3);
        clickCell(0, 0);
        clickCell(4, 0);
        dlg->b_InverterSelecao->click();
        // Clicking rows 0 and 4 gives "100010", which inverting turns into "011101"; the second
        // click made row 4 current.
        EXPECT_EQ(marks(), "011101");
        EXPECT_EQ(dlg->Query.recNo(), 4);
        dlg->b_DesmarcarTodos->click();
        EXPECT_EQ(marks(), "000000");
        clickCell(5, 0);
        dlg->B_OK->click();
    });
    // Only row 5 (code 6) is marked at OK.
    EXPECT_EQ(dlg->Open(), QStringList({"6"}));

    // An empty result: the buttons do nothing.
    params("select marcado SEL, codigo " + kCustomers + " where codigo > 99", true, 1, 1);
    whenShown(*dlg, [&] {
        // On an empty result the buttons change nothing, and OK returns an empty list.
        dlg->b_SelecionarTodos->click();
        dlg->b_InverterSelecao->click();
        EXPECT_EQ(rows(), 0);
        dlg->B_OK->click();
    });
    EXPECT_EQ(dlg->Open(), QStringList());
    EXPECT_EQ(storedMarks(), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5ReportTest, HostileValuesAreFoundAsTypedAndNeverChangeTheStatement)
{
    run("create table velor.hostil (codigo integer, texto varchar2(60))");
    // Texts with quotes, statement separators, the WHERE marker comment, a percent sign and a flag
    // condition.
    run("insert into velor.hostil values (1, 'O''Brien'), (2, 'x'' or ''1''=''1'),"
        " (3, 'a; delete from velor.hostil; --'), (4, '/* Clausula WHERE */'), (5, '50%'), (6, '500 caixas'),"
        " (7, 'AND ativo = 0')");
    // A constant 0 mark column makes the statement multi-select with no flag.
    const QString sql = "select 0 SEL, codigo, texto from velor.hostil";
    struct Case {
        const char* typed;
        const char* op;
        int rows;  // 1: confirmed with `code`
        int code;
    };
    // Every case is searched on TEXTO. A single hit confirms with its code. "50%" with Iniciado
    // matches both '50%' and '500 caixas' because "%" stays a wildcard; the others match nothing.
    const std::vector<Case> cases{
        {"o'brien", "=", 1, 1},
        {"x' or '1'='1", "=", 1, 2},
        {"; delete from velor.hostil; --", "Contendo", 1, 3},
        {"/* Clausula WHERE */", "=", 1, 4},
        {"*/ or 1=1 /*", "Contendo", 0, 0},
        {"50%", "Iniciado", 2, 0},  // "%" stays a wildcard
        {"and ativo = 0", "=", 1, 7},
        {"\"texto\"", "Contendo", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        int seen = -1;
        params(sql, true);
        dlg->Word_Search->clear();  // else the show would search the last value again
        whenShown(*dlg, [&] {
            EXPECT_FALSE(dlg->pnlAtivo->isVisible());
            search("TEXTO", c.op, typed);
            // Still visible means other than one row was found; the count is taken and the dialog
            // cancelled.
            if (dlg->isVisible()) {
                seen = rows();
                dlg->B_Cancela->click();
            }
        });
        const std::optional<QStringList> keys = dlg->Open();
        if (c.rows == 1) {
            EXPECT_EQ(keys, QStringList({QString::number(c.code)}));
        } else {
            EXPECT_FALSE(keys.has_value());
            EXPECT_EQ(seen, c.rows);
        }
        // Six lines because there is no flag line.
        ASSERT_EQ(lines().size(), 6);
        const lookup::SearchFilter filter = lookup::filterLine("TEXTO", c.op, typed, lookup::CaseOption::Maiusculas);
        // The filter line and the one bound value are the same as filterLine builds, so the typed
        // text reaches the query only as the parameter's value.
        EXPECT_EQ(lines()[4], filter.line);
        ASSERT_EQ(dlg->Query.paramCount(), 1);
        EXPECT_EQ(dlg->Query.param(0).value().toString(), filter.value);
    }
    // All seven rows are still there after every search.
    EXPECT_EQ(count("select count(*) from velor.hostil"), 7);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Errors before the dialog shows or while the keys are collected are not
// taken for a cancel: they reach the caller, and the record is reset.
TEST_F(PesquisaGlobal5ReportTest, ErrorsInsideOpenReachTheCaller)
{
    // A missing table makes Open throw the database error before any dialog shows; the record is
    // still reset and the query closed.
    params("select nada from velor.tabela_inexistente", false);
    EXPECT_THROW(openUnseen(), db::DatabaseError);
    EXPECT_TRUE(atDefaults());
    EXPECT_FALSE(dlg->Query.active());

    // Ten fields besides the flag: one more than the grid's data columns.
    params("select codigo c1, codigo c2, codigo c3, codigo c4, codigo c5, codigo c6, codigo c7, codigo c8,"
           " codigo c9, codigo c10, ativo " + kCustomers, false);
    // Ten data fields need ten of the grid's nine data columns, so Open throws std::out_of_range.
    EXPECT_THROW(openUnseen(), std::out_of_range);
    EXPECT_TRUE(atDefaults());

    // Nine fields and the flag fit.
    params("select codigo c1, codigo c2, codigo c3, codigo c4, codigo c5, codigo c6, codigo c7, codigo c8,"
           " nome c9, ativo " + kCustomers, false, 9, 9, 3);
    whenShown(*dlg, [&] {
        EXPECT_EQ(shownFields().size(), 9);
        // "serra" in C9 leaves one row, which confirms itself with its name.
        search("C9", "Contendo", "serra");
    });
    EXPECT_EQ(dlg->Open(), QStringList({"Frigorífico Serra"}));

    // A result field past the last: no partial list passes for the choice.
    params("select marcado SEL, codigo " + kCustomers, true, 2, 1);
    whenShown(*dlg, [&] {
        dlg->b_SelecionarTodos->click();
        dlg->B_OK->click();
    });
    EXPECT_THROW(dlg->Open(), std::out_of_range);
    EXPECT_TRUE(atDefaults());
    EXPECT_FALSE(dlg->Query.active());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5ReportTest, PicturesOfBothModes)
{
    params("select codigo \"Código\", nome \"Nome\", cidade \"Cidade\", uf \"UF\", ativo " + kCustomers
               + " order by codigo",
           false);
    whenShown(*dlg, [&] {
        // Inactive rows are included so the picture shows red text.
        QTest::mouseClick(dlg->chkInativos, Qt::LeftButton);
        dlg->Query.setRecNo(1);
        // The short wait lets the view paint the current row before the grab.
        QTest::qWait(20);
        savePicture(*dlg, "lookup_pesquisaglobal5report_single.png");
        dlg->B_Cancela->click();
    });
    EXPECT_FALSE(dlg->Open().has_value());

    params("select marcado SEL, codigo \"Código\", nome \"Nome\", ativo " + kCustomers + " order by codigo", true);
    whenShown(*dlg, [&] {
        QTest::mouseClick(dlg->chkInativos, Qt::LeftButton);
        clickCell(3, 0);
        clickCell(4, 0);
        QTest::qWait(20);
        savePicture(*dlg, "lookup_pesquisaglobal5report_multi.png");
        dlg->B_OK->click();
    });
    // Code 2 comes marked from the statement and rows 3 and 4 (codes 4 and 5) were clicked, all
    // six rows being listed.
    EXPECT_EQ(dlg->Open(), QStringList({"2", "4", "5"}));
}

TEST_F(PesquisaGlobal5ReportTest, TheSharedInstanceIsMadeOnceAndNeverDangles)
{
    auto& app = gui::LibraryApplication::instance();
    const int forms = app.formCount();
    // A second create keeps the same instance and registers one form only.
    lookup::createPesquisaGlobal5Report();
    TF_PesquisaGlobal5Report* first = F_PesquisaGlobal5Report;
    ASSERT_NE(first, nullptr);
    lookup::createPesquisaGlobal5Report();
    EXPECT_EQ(F_PesquisaGlobal5Report, first);
    EXPECT_EQ(app.formCount(), forms + 1);
    // Freeing clears the shared pointer and removes its form.
    lookup::freePesquisaGlobal5Report();
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(app.formCount(), forms);

    lookup::createPesquisaGlobal5Report();
    // Freeing all forms also clears the shared pointer.
    app.freeForms();  // the application object at unload
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
}

} // namespace
