/*
 * Lets the user edit one alignment while seeing its effect. Each spin box change reruns
 * alignDocument on the source document, replaces the shown copy drawn by the page view, and
 * updates the warning line. The source is held by reference and never changed, so every refresh
 * starts from the layout's own positions rather than from the previous result. alignment() reads
 * the current values back once the dialog closes.
 */
#include "FormAlignmentDialog.h"

#include "PreviewDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace printkit {

FormAlignmentDialog::FormAlignmentDialog(const Document& document, int pageIndex, const FormAlignment& initial,
                                         const QString& subtitle, QWidget* parent)
    : QDialog(parent), m_document(document), m_shown(document)
{
    setObjectName(QStringLiteral("ajustarFormulario"));
    setWindowTitle(QStringLiteral(u"Ajustar formulário - %1").arg(subtitle));
    setModal(true);

    auto spin = [this](const char* name, int min, int max, int value) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(min, max);
        s->setValue(value);
        // A change in any of the three boxes recomputes the whole document, not only the shown
        // page.
        connect(s, &QSpinBox::valueChanged, this, [this] { refresh(); });
        return s;
    };
    m_lines = spin("spinLinhas", -maxAlignmentOffset, maxAlignmentOffset, initial.lines);
    m_columns = spin("spinColunas", -maxAlignmentOffset, maxAlignmentOffset, initial.columns);
    m_length = spin("spinComprimento", 0, maxFormLength, initial.formLength);
    // The minimum of 0 shows this text, because a form length of 0 keeps the layout's own length.
    m_length->setSpecialValueText(QStringLiteral("o do layout"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral(u"Deslocamento vertical (linhas, + para baixo):"), m_lines);
    form->addRow(QStringLiteral(u"Deslocamento horizontal (colunas, + para a direita):"), m_columns);
    form->addRow(QStringLiteral(u"Comprimento do formulário (linhas):"), m_length);

    m_warningLabel = new QLabel(this);
    m_warningLabel->setObjectName(QStringLiteral("rotuloAvisos"));
    m_warningLabel->setWordWrap(true);
    m_warningLabel->setStyleSheet(QStringLiteral("color: #a04000;"));

    m_view = new PageView(m_shown, this);
    m_view->setObjectName(QStringLiteral("paginaAjuste"));
    m_view->setZoomPercent(75);
    m_view->setPageIndex(pageIndex);
    auto* scroll = new QScrollArea(this);
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(m_view);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("botaoOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("botaoCancelar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_warningLabel);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    // refresh runs once before the dialog shows, so the warnings of a stored alignment appear at
    // once; it uses m_view and m_warningLabel, so it must come after both are created.
    refresh();
    resize(1000, 720);
}

FormAlignment FormAlignmentDialog::alignment() const
{
    // The values follow FormAlignment's field order: lines, columns, formLength.
    return {m_lines->value(), m_columns->value(), m_length->value()};
}

void FormAlignmentDialog::refresh()
{
    AlignedDocument aligned = alignDocument(m_document, alignment());
    m_shown = std::move(aligned.document);
    m_warnings = aligned.warnings;
    // Only the first warning is quoted after the count: with three warnings the label reads
    // "Atenção: 3 texto(s) ..." followed by the first warning; warnings() returns the full list.
    m_warningLabel->setText(m_warnings.isEmpty() ? QString()
                                                 : QStringLiteral(u"Atenção: %1 texto(s) cortado(s) pelo ajuste. %2")
                                                       .arg(m_warnings.size())
                                                       .arg(m_warnings.first()));
    m_warningLabel->setVisible(!m_warnings.isEmpty());
    // Both are set to their current values after m_shown was replaced, so the view is refreshed
    // without changing page or zoom.
    m_view->setZoomPercent(m_view->zoomPercent());
    m_view->setPageIndex(m_view->pageIndex());
}

}  // namespace printkit
