/*
 * Drives TF_PesquisaGlobal2 over the fixture's vehicle table, whose ROWIDs differ from the codes.
 * Each step queues its checks with whenShown and then calls Open, whose modal loop runs them. Open
 * returns the confirmed row's result field, or a null value when cancelled. The fixture makes a
 * fresh dialog for each test and destroys it before the base fixture's teardown.
 */
#include "LookupFixture.h"

#include "lookup/C_PesquisaGlobal2.h"

#include "grid/DBGrid.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

class PesquisaGlobal2Test : public LookupFixture {
protected:
    void SetUp() override
    {
        LookupFixture::SetUp();
        dlg = std::make_unique<TF_PesquisaGlobal2>();
    }
    void TearDown() override
    {
        // The dialog goes before LookupFixture::TearDown, which clears the exception hook it may
        // still report to.
        dlg.reset();
        LookupFixture::TearDown();
    }
    // An inactive query counts as zero rows instead of being asked for its record count.
    int rows() { return dlg->Query.active() ? dlg->Query.recordCount() : 0; }
    std::unique_ptr<TF_PesquisaGlobal2> dlg;
};

TEST_F(PesquisaGlobal2Test, OffersEveryFieldAndStaysOpenOnOneRow)
{
    const QString sql = "select rowid, codigo, placa from velor_fro.veiculo_teste";
    whenShown(*dlg, [&] {
        EXPECT_EQ(dlg->Query.sql().count(), 5);  // never an ordering line
        QStringList ops;
        for (int i = 0; i < dlg->ComboBox2->count(); ++i)
            ops << dlg->ComboBox2->itemText(i);
        EXPECT_EQ(ops, (QStringList{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}));
        // Three entries because ROWID, CODIGO and PLACA are all offered.
        EXPECT_EQ(dlg->ComboBox1->count(), 3);  // ROWID is a field like any other here
        EXPECT_EQ(dlg->ComboBox1->currentText(), "PLACA");
        EXPECT_EQ(dlg->ComboBox2->currentText(), "Contendo");
        EXPECT_FALSE(dlg->DBGrid1->isColumnHidden(0));
        EXPECT_EQ(dlg->focusWidget(), dlg->Word_Search);
        EXPECT_TRUE(dlg->B_Pesquisa->isEnabled());  // also with an empty value
        EXPECT_EQ(dlg->Localizar1->text(), "&Pesquisar");

        // "xyz" matches only plate XYZ9K87 in Contendo mode, so one row remains and the dialog
        // stays open on it.
        dlg->Word_Search->setText("xyz");
        QTest::keyClick(dlg->Word_Search, Qt::Key_Return);  // the panel's menu: search, then the grid
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(dlg->focusWidget(), dlg->DBGrid1);
        savePicture(*dlg, "lookup_pesquisaglobal2.png");
        // Return in the grid confirms; with result field 2 Open returns CODIGO 8, not ROWID 502.
        QTest::keyClick(dlg->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(dlg->Open(sql, 2, 3, 1, pgWordSearch).toInt(), 8);

    whenShown(*dlg, [&] {
        // In pgSingle mode the search panel is hidden and its Localizar action disabled.
        EXPECT_FALSE(dlg->Panel1->isVisible());
        EXPECT_FALSE(dlg->Localizar1->isEnabled());
        EXPECT_EQ(dlg->focusWidget(), dlg->DBGrid1);
        dlg->B_Cancela->click();
    });
    EXPECT_TRUE(dlg->Open(sql, 2, 3, 1, pgSingle).isNull());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
