#pragma once

// "Ajustar formulário": the offsets and form length of one queue and layout,
// with a page of the job drawn as it would print while they change.

#include "FormAlignment.h"
#include "PageModel.h"

#include <QDialog>

class QLabel;
class QSpinBox;

namespace printkit {

class PageView;

class FormAlignmentDialog : public QDialog {
    Q_OBJECT
public:
    // `document` must outlive the dialog; `pageIndex` is the page shown.
    FormAlignmentDialog(const Document& document, int pageIndex, const FormAlignment& initial,
                        const QString& subtitle, QWidget* parent = nullptr);

    FormAlignment alignment() const;
    // Warnings of the alignment now shown.
    QStringList warnings() const { return m_warnings; }
    PageView* pageView() const { return m_view; }

private:
    void refresh();

    const Document& m_document;
    Document m_shown;
    QStringList m_warnings;
    QSpinBox* m_lines = nullptr;
    QSpinBox* m_columns = nullptr;
    QSpinBox* m_length = nullptr;
    QLabel* m_warningLabel = nullptr;
    PageView* m_view = nullptr;
};

}  // namespace printkit
