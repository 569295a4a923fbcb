/*
 * Keeps a column's declared TcxColumnDef plus the state the definition lacks: minimum width,
 * check-box mode, its two values, and editability. Each setter writes its fields and then emits
 * changed so the owning view can refresh; it emits even when the value is unchanged.
 */
#include "CxGridColumn.h"

namespace grid {

TcxGridColumn::TcxGridColumn(const TcxColumnDef& def, QObject* parent) : QObject(parent), m_def(def)
{
    setObjectName(def.Name);
}

QString TcxGridColumn::summaryFieldName() const
{
    // An empty SummaryFieldName falls back to FieldName, so setSummary(skSum) without a field sums
    // the column's own field.
    return m_def.SummaryFieldName.isEmpty() ? m_def.FieldName : m_def.SummaryFieldName;
}

void TcxGridColumn::setCaption(const QString& caption)
{
    m_def.Caption = caption;
    emit changed();
}

void TcxGridColumn::setFieldName(const QString& fieldName)
{
    m_def.FieldName = fieldName;
    emit changed();
}

void TcxGridColumn::setBandIndex(int band)
{
    m_def.Band = band;
    emit changed();
}

void TcxGridColumn::setWidth(int width)
{
    m_def.Width = width;
    emit changed();
}

// The minimum width lives outside the def, so def() never carries it.
void TcxGridColumn::setMinWidth(int width)
{
    m_minWidth = width;
    emit changed();
}

void TcxGridColumn::setDisplayFormat(const QString& format)
{
    m_def.DisplayFormat = format;
    emit changed();
}

void TcxGridColumn::setAlignment(Qt::Alignment alignment)
{
    m_def.Alignment = alignment;
    emit changed();
}

void TcxGridColumn::setHeaderAlignment(Qt::Alignment alignment)
{
    m_def.HeaderAlignment = alignment;
    emit changed();
}

void TcxGridColumn::setVisible(bool visible)
{
    m_def.Visible = visible;
    emit changed();
}

// Omitting fieldName clears an earlier summary field, so the summary goes back to the column's own
// field.
void TcxGridColumn::setSummary(TcxSummaryKind kind, const QString& format, const QString& fieldName)
{
    m_def.Summary = kind;
    m_def.SummaryFormat = format;
    m_def.SummaryFieldName = fieldName;
    emit changed();
}

// Check-box mode also turns editing on, and a later setEditable(false) makes the boxes read-only.
// A second call replaces both values.
void TcxGridColumn::setCheckBox(const QString& checkedValue, const QString& uncheckedValue)
{
    m_checkBox = true;
    m_editable = true;
    m_checked = checkedValue;
    m_unchecked = uncheckedValue;
    emit changed();
}

} // namespace grid
