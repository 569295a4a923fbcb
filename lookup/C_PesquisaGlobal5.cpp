/*
 * Builds a WordSearchLookup whose search button sits on the tool bar. The constructor passes the
 * base the comparison names (starting with Iniciado), two captions and three true flags. It adds a
 * divider and B_Localiza after the base's tool-bar buttons and hands the button to the base
 * through m_toolBarSearch. The search panel is one row with the case radios stacked at its right
 * end. B_Localiza runs Localizar and is disabled while the entry is empty. Open forwards every
 * argument, OrderField included, to OpenLookup.
 */
#include "C_PesquisaGlobal5.h"

#include "LookupParts.h"
#include "MenuKeys.h"

#include "grid/DBGrid.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lookup;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : WordSearchLookup(parent, {{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                                 QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                                 QStringLiteral(">="), QStringLiteral("<>")},
                                QStringLiteral("&Localizar"),
                                QStringLiteral("Localizar"),
                                true,
                                true,
                                true})
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    resize(540, 438);

    auto* divider = new QFrame(Panel_ToolBar);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    B_Localiza = makeSpeedButton(Panel_ToolBar, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), 65,
                                 QStyle::SP_FileDialogContentsView, true);
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // Starts disabled because the entry starts empty. The textChanged connection below then keeps
    // it in step: typing one letter enables it, and deleting that letter disables it again.
    B_Localiza->setEnabled(false);
    m_toolBar->addWidget(divider);
    m_toolBar->addWidget(B_Localiza);
    m_toolBar->addStretch(1);
    m_toolBarSearch = B_Localiza;

    Panel1->setFixedHeight(54);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(ComboBox1);
    row->addWidget(ComboBox2);
    // Stretch factor 1 gives all spare width to the text entry.
    row->addWidget(Word_Search, 1);
    auto* cases = new QVBoxLayout;
    cases->setSpacing(0);
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    row->addLayout(cases);

    m_keys->attach(DBGrid1, PopupMenu1);
    m_keys->attach(this, PopupMenu1);
    // Unlike TF_PesquisaGlobal2, PopupMenu2 is attached to the text entry only, not to the whole
    // panel.
    m_keys->attach(Word_Search, PopupMenu2);
    m_keys->listen();

    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    connect(B_Localiza, &QToolButton::clicked, this, [this] { guarded([this] { Localizar(); }); });
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    return OpenLookup(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}
