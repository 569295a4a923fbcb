/*
 * Implements the data-aware label and lookup combo over db::Query through DataLink callbacks. Each
 * control registers with its query, unregisters before switching queries or on destruction, and
 * rereads the query when a callback fires. The combo keeps its key in m_key, apart from its items,
 * so refilling or emptying the list does not lose it.
 */
#include "DataControls.h"

#include <QMetaObject>

TDBText::TDBText(QWidget* parent) : QLabel(parent) {}

TDBText::~TDBText()
{
    if (m_query)
        m_query->removeDataLink(this);
}

void TDBText::setDataField(const TDataSource& source, const QString& fieldName)
{
    // Unregistering first stops the previous query from calling back into this label.
    if (m_query)
        m_query->removeDataLink(this);
    m_query = source.DataSet;
    m_field = fieldName;
    if (m_query)
        m_query->addDataLink(this);
    refresh();
}

void TDBText::refresh()
{
    QString text;
    // A closed query, a negative row number or an unknown field all leave the label empty.
    if (m_query && m_query->active() && m_query->recNo() >= 0) {
        if (db::Field* f = m_query->findField(m_field))
            text = f->asString();
    }
    setText(text);
}

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // Only a real index updates the key: setCurrentIndex(-1) reports -1, and that must not erase a
    // key set in code that no row lists.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_key = itemData(index);
    });
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    if (m_query)
        m_query->removeDataLink(this);
}

void TDBLookupComboBox::setListSource(const TDataSource& source, const QString& keyField, const QString& listField)
{
    if (m_query)
        m_query->removeDataLink(this);
    m_query = source.DataSet;
    m_keyField = keyField;
    m_listField = listField;
    if (m_query)
        m_query->addDataLink(this);
    reload();
}

void TDBLookupComboBox::reload()
{
    const QVariant key = m_key;
    // With signals blocked, clear() and addItem() cannot overwrite m_key through the index
    // handler; the saved key is then restored and reselected.
    const QSignalBlocker block(this);
    clear();
    if (m_query && m_query->active()) {
        db::Field& keyField = m_query->fieldByName(m_keyField);
        db::Field& listField = m_query->fieldByName(m_listField);
        const int rows = m_query->recordCount();
        for (int row = 0; row < rows; ++row)
            addItem(m_query->valueAt(row, listField.index()).toString(), m_query->valueAt(row, keyField.index()));
    }
    m_key = key;
    setKeyValue(key);
}

QVariant TDBLookupComboBox::KeyValue() const
{
    return m_key;
}

void TDBLookupComboBox::setKeyValue(const QVariant& key)
{
    m_key = key;
    int found = -1;
    bool numeric = false;
    const double wanted = key.toDouble(&numeric);
    // The first match wins, and a null key matches nothing. Key 3 (an int) matches an item holding
    // 3.0 as a number; if either side is not numeric, their texts are compared.
    for (int i = 0; i < count() && found < 0 && !key.isNull(); ++i) {
        const QVariant item = itemData(i);
        bool itemNumeric = false;
        const double value = item.toDouble(&itemNumeric);
        if (numeric && itemNumeric ? value == wanted : item.toString() == key.toString())
            found = i;
    }
    setCurrentIndex(found);
    // The index handler may have stored the item's own data (3.0), so the caller's exact value is
    // put back.
    m_key = key;
}

void TDBLookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // The chosen item becomes current only after the popup has closed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (OnCloseUp)
                OnCloseUp();
        },
        Qt::QueuedConnection);
}
