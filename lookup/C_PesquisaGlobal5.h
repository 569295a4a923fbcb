#pragma once

#include "WordSearchLookup.h"

// The word-search lookup of the shipped-loads consultation: search button
// on the tool bar, ROWID fields kept out of sight, and a search that finds
// exactly one row confirms it at once.
class TF_PesquisaGlobal5 : public WordSearchLookup {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // `SQL`: a complete SELECT. `ResultField`: 1-based position of the field
    // returned; `DefaultField`, `DefaultOperator`: 1-based positions
    // preselected in the field and comparison lists (a ROWID field counts);
    // `OrderField`: empty, or a result field that orders the first listing.
    // Returns the field of the confirmed row, or Null. An error opening the
    // statement escapes before the dialog shows.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    QToolButton* B_Localiza = nullptr;
};
