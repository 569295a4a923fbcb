#include "LookupFixture.h"

#include "lookup/C_PesquisaGlobal.h"
#include "lookup/LookupParts.h"
#include "lookup/SharedLookups.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"

#include "grid/DBGrid.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

class PesquisaGlobalTest : public LookupFixture {
protected:
    void SetUp() override
    {
        LookupFixture::SetUp();
        dlg = std::make_unique<TF_PesquisaGlobal>();
    }
    void TearDown() override
    {
        dlg.reset();
        LookupFixture::TearDown();
    }
    // The caller's side: statement, result field and search panel.
    void prepare(const QString& sql, bool wordSearch, int resultField = 1)
    {
        dlg->Query.sql().setText(sql);
        dlg->ResultField = resultField;
        dlg->WordSearch = wordSearch;
    }
    void clickTitle(int column)
    {
        QHeaderView* h = dlg->DBGrid1->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 4, h->height() / 2));
    }
    QVariant cell(int row, int column) { return dlg->DBGrid1->model().data(dlg->DBGrid1->model().index(row, column), Qt::EditRole); }
    int rows() { return dlg->Query.active() ? dlg->Query.recordCount() : 0; }

    std::unique_ptr<TF_PesquisaGlobal> dlg;
};

const QString kSearchable = "select sequencial_transportadora codigo, razao_social nome from velor_ven.transportadora"
                            " where upper(razao_social) like :WordSearch";

TEST_F(PesquisaGlobalTest, SearchesThroughTheBoundPatternAndReturnsTheConfirmedRow)
{
    prepare(kSearchable, true, 2);
    whenShown(*dlg, [&] {
        EXPECT_TRUE(dlg->Panel1->isVisible());
        EXPECT_TRUE(dlg->Pesquisar1->isEnabled());
        EXPECT_EQ(dlg->focusWidget(), dlg->Word_Search);
        EXPECT_EQ(dlg->Query.paramByName("wordsearch").value().toString(), "%%");
        EXPECT_EQ(rows(), 4);
        savePicture(*dlg, "lookup_pesquisaglobal.png");

        dlg->RadioButton2->setChecked(true);  // Iniciado por
        dlg->Word_Search->setText("  transportes ");
        dlg->B_Pesquisa->click();
        EXPECT_EQ(dlg->Query.paramByName("WordSearch").value().toString(), "TRANSPORTES%");
        EXPECT_EQ(rows(), 1);
        EXPECT_TRUE(dlg->isVisible());  // this dialog never closes by itself

        dlg->RadioButton1->setChecked(true);
        dlg->Word_Search->setText("o'b");  // a quote only ever reaches the parameter
        QTest::keyClick(dlg->Word_Search, Qt::Key_Return);  // the panel menu: search, then the grid
        EXPECT_EQ(rows(), 0);
        EXPECT_EQ(dlg->focusWidget(), dlg->DBGrid1);
        EXPECT_EQ(dlg->Query.sql().text(), kSearchable + "\n");

        dlg->Word_Search->setText("a");
        QTest::keyClick(dlg->DBGrid1, Qt::Key_F3);
        EXPECT_EQ(rows(), 4);
        dlg->Query.setRecNo(2);
        QTest::keyClick(dlg->DBGrid1, Qt::Key_Return);  // the grid menu's OK
    });
    const QVariant name = dlg->Open();
    EXPECT_EQ(name.toString(), "Gama Cargas");
    EXPECT_EQ(dlg->GetResults(1).toInt(), 30);
    EXPECT_EQ(dlg->GetResults(2), name);
    EXPECT_TRUE(dlg->GetResults(3).isNull());
    EXPECT_FALSE(dlg->Query.active());

    // Cancel returns Null and keeps the results of the last confirmed row;
    // the text is emptied at each show, the mode kept.
    whenShown(*dlg, [&] {
        EXPECT_TRUE(dlg->Word_Search->text().isEmpty());
        EXPECT_TRUE(dlg->RadioButton1->isChecked());
        QTest::keyClick(dlg->DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(dlg->Open().isNull());
    EXPECT_EQ(dlg->GetResults(1).toInt(), 30);

    // OK on an empty result: Null, and one Null per field.
    whenShown(*dlg, [&] {
        dlg->Word_Search->setText("nenhuma");
        dlg->B_Pesquisa->click();
        dlg->B_OK->click();
    });
    EXPECT_TRUE(dlg->Open().isNull());
    EXPECT_TRUE(dlg->GetResults(1).isNull());
    EXPECT_TRUE(dlg->GetResults(2).isNull());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobalTest, WithoutSearchPanelTitlesStillSortAscendingThenAlternating)
{
    prepare("select sequencial_transportadora codigo, razao_social nome from velor_ven.transportadora", false);
    whenShown(*dlg, [&] {
        EXPECT_FALSE(dlg->Panel1->isVisible());
        EXPECT_FALSE(dlg->Pesquisar1->isEnabled());
        QTest::keyClick(dlg->DBGrid1, Qt::Key_F3);  // disabled: nothing happens
        QList<int> firsts;
        for (int i = 0; i < 3; ++i) {
            clickTitle(1);
            firsts << cell(0, 0).toInt();
        }
        EXPECT_EQ(firsts, (QList<int>{110, 20, 110}));  // Delta, Transportes, Delta
        EXPECT_TRUE(dlg->Query.sql().text().contains("order by \"NOME\" ASC /* ORDER ASC */"));
        QTest::mouseDClick(dlg->DBGrid1->viewport(), Qt::LeftButton, {},
                           dlg->DBGrid1->visualRect(dlg->DBGrid1->model().index(1, 0)).center());
    });
    EXPECT_EQ(dlg->Open().toInt(), 30);  // Delta, Gama, ...: the second row
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobalTest, FailedSortShowsErrorNoFiltroAndKeepsTheStatement)
{
    const QString cases[] = {
        // "where" inside a name splits the statement there: the reopen fails
        // and the statement is put back.
        "select razao_social nowhere_nome, sequencial_transportadora codigo"
        " from velor_ven.transportadora where upper(razao_social) like :WordSearch",
        // Ordered inside a derived table, filtered outside: the split would
        // drop the filter, so the statement is not rewritten at all.
        "select * from (select razao_social nome, sequencial_transportadora codigo from velor_ven.transportadora"
        " order by 1) t where upper(t.nome) like :WordSearch",
    };
    for (const QString& sql : cases) {
        SCOPED_TRACE(sql.toStdString());
        dialogs.clear();
        prepare(sql, true, 2);
        whenShown(*dlg, [&] {
            dlg->Word_Search->setText("gama");
            dlg->B_Pesquisa->click();
            clickTitle(1);
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0].text, "Erro no filtro!");
            EXPECT_EQ(dialogs[0].messageKind, gui::MessageKind::Error);
            EXPECT_EQ(dlg->Query.sql().text(), sql + "\n");
            EXPECT_EQ(rows(), 1);  // the filtered rows, with the parameter kept
            dlg->B_OK->click();
        });
        EXPECT_EQ(dlg->Open().toInt(), 30);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobalTest, MissingParameterReachesTheErrorEventAndTheDialogStays)
{
    prepare("select razao_social from velor_ven.transportadora", true);
    whenShown(*dlg, [&] {
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(errors.size(), 1);
        EXPECT_FALSE(dlg->Query.active());
        EXPECT_EQ(dlg->DBGrid1->model().rowCount(), 0);
        dlg->B_Cancela->click();
    });
    EXPECT_TRUE(dlg->Open().isNull());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("WordSearch"));
}

// The library start creates one dialog of each class, owned by the
// application object; LibExit frees them and clears the references.
TEST_F(PesquisaGlobalTest, SharedInstancesAreCreatedOnceAndFreed)
{
    auto& app = gui::LibraryApplication::instance();
    const int before = app.formCount();
    lookup::createSharedLookups();
    ASSERT_TRUE(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5);
    TF_PesquisaGlobal5* five = F_PesquisaGlobal5;
    lookup::createSharedLookups();
    EXPECT_EQ(F_PesquisaGlobal5, five);
    EXPECT_EQ(app.formCount(), before + 3);
    EXPECT_EQ(F_PesquisaGlobal5->objectName(), "F_PesquisaGlobal5");
    lookup::freeSharedLookups();
    EXPECT_FALSE(F_PesquisaGlobal || F_PesquisaGlobal2 || F_PesquisaGlobal5);
    EXPECT_EQ(app.formCount(), before);

    lookup::createSharedLookups();
    app.freeForms();  // the unload path: the references do not dangle
    EXPECT_FALSE(F_PesquisaGlobal || F_PesquisaGlobal2 || F_PesquisaGlobal5);
}

} // namespace
