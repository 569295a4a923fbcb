#pragma once

#include "db/dataset/Query.h"

#include <QComboBox>
#include <QLabel>
#include <QVariant>

#include <functional>
#include <vector>

// Data-aware controls of the consultation screens over db::Query. A query is
// its own data source here; TDataSource names the link a screen offers to
// others (the detail screen binds its header to the consultation's result).
struct TDataSource {
    db::Query* DataSet = nullptr;
};

// A label that shows one field of its query's current row, as the field
// displays it (dates "dd/mm/yyyy"); empty while the query is closed or empty.
// The query must outlive the label.
class TDBText : public QLabel, private db::DataLink {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent = nullptr);
    ~TDBText() override;

    void setDataField(const TDataSource& source, const QString& fieldName);
    QString fieldName() const { return m_field; }

private:
    void refresh();
    void activeChanged(bool) override { refresh(); }
    void rowsFetched(int, int) override {}
    void recordChanged(int) override { refresh(); }
    void rowChanged(int) override { refresh(); }
    void dataSetDestroyed() override { m_query = nullptr; }

    db::Query* m_query = nullptr;
    QString m_field;
};

// A lookup combo box: lists one field of its query's rows and holds a key.
// Choosing a row makes its key field the key; a key set in code stays the key
// whether or not a row lists it (none is shown then). The list follows the
// query (refilled when it opens, emptied when it closes) and the key survives
// both. OnCloseUp runs after the drop-down closes, once the chosen row (if
// any) is the key, whether or not the key changed.
class TDBLookupComboBox : public QComboBox, private db::DataLink {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);
    ~TDBLookupComboBox() override;

    void setListSource(const TDataSource& source, const QString& keyField, const QString& listField);

    // The key: the last one set or chosen; null when there has been none.
    QVariant KeyValue() const;
    // Makes `key` the key and shows the row whose key equals it (compared as
    // numbers when both are numbers); no row when none has it.
    void setKeyValue(const QVariant& key);

    std::function<void()> OnCloseUp;

    void hidePopup() override;

private:
    void reload();
    void activeChanged(bool) override { reload(); }
    void rowsFetched(int, int) override {}
    void recordChanged(int) override {}
    void rowChanged(int) override {}
    void dataSetDestroyed() override { m_query = nullptr; }

    db::Query* m_query = nullptr;
    QString m_keyField;
    QString m_listField;
    QVariant m_key;  // kept while the list is empty or refilled
};
