#pragma once

#include "CxGridColumn.h"
#include "CxStyles.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QHeaderView;

namespace grid {

// A summary value as the footer shows it: through a display format, or the
// general form (decimal comma) when the format is empty.
QString summaryText(const QString& format, double value);

// The footer row under a grid's data area: one cell per header section, kept
// under its column as the columns are sized and scrolled. It only paints what
// `textOf` gives for each logical section.
class FooterRow : public QWidget {
    Q_OBJECT
public:
    FooterRow(QHeaderView* header, QWidget* parent);

    std::function<QString(int logical)> textOf;
    std::function<Qt::Alignment(int logical)> alignmentOf;

    void setFooterStyle(const TcxStyle& style);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QHeaderView> m_header;
    TcxStyle m_style;
};

} // namespace grid
