#pragma once

#include "CxStyles.h"

#include <QHeaderView>
#include <QStringList>

#include <vector>

namespace grid {

// Column header of the suite's views: an optional row of band captions, each
// spanning the visible sections of its band, above the column captions.
// Sections of one band must be adjacent. Clicks on the band row do nothing;
// clicks on a caption emit sectionClicked as usual.
class CxGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit CxGridHeader(QWidget* parent);

    // Per logical section its caption (shown as given, also when empty) and
    // its band (-1: none); the band captions (none: no band row).
    void setSections(const QStringList& captions, const std::vector<int>& bandOfSection, const QStringList& bands);
    void setHeaderStyles(const TcxStyle& header, const TcxStyle& band);
    // Captions wrap and the caption row grows to fit the longest one.
    void setAutoHeight(bool on);

    int bandRowHeight() const;
    int captionRowHeight() const;
    // Band area of a band in viewport coordinates; empty when none of its
    // sections is visible.
    QRect bandRect(int band) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QFont captionFont() const;
    QFont bandFont() const;
    void relayout();

    QString captionOf(int logical) const { return m_captions.value(logical); }

    QStringList m_captions;
    QStringList m_bands;
    std::vector<int> m_bandOf;
    TcxStyle m_header;
    TcxStyle m_band;
    bool m_autoHeight = false;
    int m_height = -1;
};

} // namespace grid
