#pragma once

// TF_Fretes_CTRC: the host's freight document list screen, as host and
// library both see it. The host builds the screen and implements the
// component accessors; the library's print runs borrow the live object for
// the length of an export call and reach its components through them. The
// host's own handlers stay attached to the queries (Q_Fretes' afterScroll and
// afterOpen), so they run whenever the library moves or re-opens the list.

#include "db/dataset/Query.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace printkit {
class TRDprint;
}

class TF_Fretes_CTRC {
public:
    virtual ~TF_Fretes_CTRC();

    // The freight document list; its current row is the document printed.
    virtual db::Query& Q_Fretes() = 0;
    // A rural property by its id (parameter `Propriedade`).
    virtual db::Query& Q_PropriedadeRural() = 0;
    // The screen's dot-matrix print component.
    virtual printkit::TRDprint& RDprint1() = 0;
    // DBGrid1's selected rows: bookmarks of Q_Fretes, in selection order.
    virtual QList<db::Query::Bookmark> DBGrid1SelectedRows() const = 0;
    // The situation filter: check boxes "Pendentes", "Impressos", "Cancelados".
    virtual bool cbPendentesChecked() const = 0;
    virtual bool cbImpressosChecked() const = 0;
    virtual bool cbCanceladosChecked() const = 0;
    // DBLookupComboBox1's key value: the company code (null when none is chosen).
    virtual QVariant DBLookupComboBox1KeyValue() const = 0;
    // First and last issue date of the period, as day counts.
    virtual double AdrockDateTimeEdit1Date() const = 0;
    virtual double AdrockDateTimeEdit2Date() const = 0;

    // Re-reads the list with the filters on the screen: closes Q_Fretes, binds
    // the situations ("P", "I", "C", or a single blank when unchecked), the
    // company as a floating-point number and the two dates, and opens it.
    // Throws when the company key cannot be read as a number, or on a
    // database error (the list is then left closed).
    void AtualizaFretes();

    // The text with every carriage return and line feed replaced by one blank;
    // the length does not change.
    static QString RetiraQuebraLinha(const QString& texto);
};
