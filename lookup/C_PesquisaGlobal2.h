#pragma once

#include "WordSearchLookup.h"

// The word-search lookup with its search button in the panel: every field
// is offered, and a search never closes the dialog by itself.
class TF_PesquisaGlobal2 : public WordSearchLookup {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    // As TF_PesquisaGlobal5::Open without an ordering of the first listing.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    QToolButton* B_Pesquisa = nullptr;
};
