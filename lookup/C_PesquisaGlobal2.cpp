/*
 * Builds a WordSearchLookup whose search button sits inside the search panel. The constructor
 * passes the base nine comparison names (Contendo first), two captions and three false flags. It
 * then lays out the base's two combos, text entry and case radios on a two-row grid, with
 * B_Pesquisa under the entry. The button runs Localizar through guarded. Open forwards its
 * arguments to OpenLookup with an empty order field.
 */
#include "C_PesquisaGlobal2.h"

#include "LookupParts.h"
#include "MenuKeys.h"

#include "grid/DBGrid.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace lookup;

// These nine entries match TF_PesquisaGlobal5's, except that Contendo comes first instead of
// third.
TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : WordSearchLookup(parent, {{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                 QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                                 QStringLiteral(">="), QStringLiteral("<>")},
                                QStringLiteral("&Pesquisar"),
                                QStringLiteral("&Localizar"),
                                false,
                                false,
                                false})
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    resize(705, 440);
    m_toolBar->addStretch(1);

    Panel1->setFixedHeight(51);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(1);
    grid->addWidget(ComboBox1, 0, 0);
    grid->addWidget(ComboBox2, 0, 1);
    grid->addWidget(Word_Search, 0, 2);
    auto* cases = new QHBoxLayout;
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    cases->addStretch(1);
    grid->addLayout(cases, 1, 0, 1, 2);
    B_Pesquisa = makeSpeedButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), 90,
                                 QStyle::SP_FileDialogContentsView, false);
    B_Pesquisa->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(B_Pesquisa, 1, 2, Qt::AlignLeft);
    // Only the text-entry column stretches, so widening the dialog widens the entry while both
    // combos keep their size.
    grid->setColumnStretch(2, 1);

    m_keys->attach(DBGrid1, PopupMenu1);
    m_keys->attach(this, PopupMenu1);
    m_keys->attach(Panel1, PopupMenu2);
    m_keys->listen();

    connect(B_Pesquisa, &QToolButton::clicked, this, [this] { guarded([this] { Localizar(); }); });
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    // The empty QString makes this the same call TF_PesquisaGlobal5::Open makes when given an
    // empty OrderField.
    return OpenLookup(SQL, ResultField, DefaultField, DefaultOperator, Style, QString());
}
