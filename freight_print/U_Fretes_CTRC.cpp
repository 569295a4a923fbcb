/*
 * Implements the two helpers that the screen interface itself provides. AtualizaFretes re-reads
 * Q_Fretes with the filters currently on the screen. RetiraQuebraLinha blanks the line breaks in a
 * text. A local conversion turns the company key into a number, or throws and names the variant's
 * type.
 */
#include "U_Fretes_CTRC.h"

#include <stdexcept>

TF_Fretes_CTRC::~TF_Fretes_CTRC() = default;

namespace {

double keyAsFloat(const QVariant& key)
{
    bool ok = false;
    // A null key gives 0.0 but leaves ok false, so a null company also throws, with the type given
    // as "Null". A key holding "12" converts to 12.0.
    const double value = key.isNull() ? 0.0 : key.toDouble(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("Could not convert variant of type (%1) into type (Double)")
                                     .arg(key.isNull() ? QStringLiteral("Null") : QString::fromLatin1(key.typeName()))
                                     .toStdString());
    return value;
}

}  // namespace

void TF_Fretes_CTRC::AtualizaFretes()
{
    db::Query& q = Q_Fretes();
    q.close();
    const QString blank = QStringLiteral(" ");
    q.paramByName(QStringLiteral("Pendentes")).setAsString(cbPendentesChecked() ? QStringLiteral("P") : blank);
    q.paramByName(QStringLiteral("Impressos")).setAsString(cbImpressosChecked() ? QStringLiteral("I") : blank);
    q.paramByName(QStringLiteral("Cancelados")).setAsString(cbCanceladosChecked() ? QStringLiteral("C") : blank);
    // keyAsFloat can throw here, after close and before open, so a bad company key leaves the list
    // closed.
    q.paramByName(QStringLiteral("Empresa")).setAsFloat(keyAsFloat(DBLookupComboBox1KeyValue()));
    q.paramByName(QStringLiteral("Data_Inicial")).setAsDateTime(AdrockDateTimeEdit1Date());
    q.paramByName(QStringLiteral("Data_Final")).setAsDateTime(AdrockDateTimeEdit2Date());
    q.open();
}

QString TF_Fretes_CTRC::RetiraQuebraLinha(const QString& texto)
{
    QString out = texto;
    for (QChar& c : out)
        if (c == QChar(13) || c == QChar(10))
            c = QLatin1Char(' ');
    return out;
}
