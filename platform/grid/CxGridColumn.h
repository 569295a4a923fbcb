#pragma once

#include <QObject>
#include <QString>

namespace grid {

// What a footer summary computes over every record of the result.
enum class TcxSummaryKind { skNone, skSum, skCount };

// A column as a screen declares it. `Band` is the index of its band in a
// banded view (ignored by a plain view). The summary is computed over
// `SummaryFieldName`, or the column's own field when that is empty.
struct TcxColumnDef {
    QString Name;            // objectName of the column
    QString Caption;
    QString FieldName;
    int Band = 0;
    int Width = -1;          // pixels; -1: the view's default
    QString DisplayFormat;   // numbers only; empty: general form
    Qt::Alignment Alignment = {};  // none: numbers right, texts left
    Qt::Alignment HeaderAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    TcxSummaryKind Summary = TcxSummaryKind::skNone;
    QString SummaryFormat;
    QString SummaryFieldName;
    bool Visible = true;
};

// A data-bound column of a grid view. Owned by its view (Qt parent). Every
// change through a setter is shown at once; `changed` tells the view.
class TcxGridColumn : public QObject {
    Q_OBJECT
public:
    explicit TcxGridColumn(const TcxColumnDef& def, QObject* parent);

    const TcxColumnDef& def() const { return m_def; }
    QString caption() const { return m_def.Caption; }
    QString fieldName() const { return m_def.FieldName; }
    int bandIndex() const { return m_def.Band; }
    int width() const { return m_def.Width; }
    int minWidth() const { return m_minWidth; }
    QString displayFormat() const { return m_def.DisplayFormat; }
    bool visible() const { return m_def.Visible; }
    TcxSummaryKind summaryKind() const { return m_def.Summary; }
    QString summaryFormat() const { return m_def.SummaryFormat; }
    // The field the footer summary reads.
    QString summaryFieldName() const;

    void setCaption(const QString& caption);
    void setFieldName(const QString& fieldName);
    void setBandIndex(int band);
    void setWidth(int width);
    void setMinWidth(int width);
    void setDisplayFormat(const QString& format);
    void setAlignment(Qt::Alignment alignment);
    void setHeaderAlignment(Qt::Alignment alignment);
    void setVisible(bool visible);
    void setSummary(TcxSummaryKind kind, const QString& format = {}, const QString& fieldName = {});

    // A check-box column shows the field as a box, checked when the value's
    // text equals `checkedValue`. While `editable`, a click on the box of a
    // record of a cached-update result writes the other value into the
    // result (never into the database).
    void setCheckBox(const QString& checkedValue = QStringLiteral("1"),
                     const QString& uncheckedValue = QStringLiteral("0"));
    bool isCheckBox() const { return m_checkBox; }
    QString checkedValue() const { return m_checked; }
    QString uncheckedValue() const { return m_unchecked; }
    void setEditable(bool on) { m_editable = on; }
    bool editable() const { return m_editable; }

    // Width kept without a relayout (the view recording a size it applied).
    void storeWidth(int width) { m_def.Width = width; }

signals:
    void changed();

private:
    TcxColumnDef m_def;
    int m_minWidth = 0;
    bool m_checkBox = false;
    bool m_editable = false;
    QString m_checked;
    QString m_unchecked;
};

} // namespace grid
