#pragma once

// The statements of the host's freight list screen, in the host database's
// dialect: the list query Q_Fretes and the rural property query
// Q_PropriedadeRural.

#include <QStringList>

namespace host {

// One row per freight document of a company, situations and issue period.
// Parameters: EMPRESA (company code), Pendentes, Impressos, Cancelados (one
// character each: "P", "I", "C" or a blank), DATA_INICIAL, DATA_FINAL
// (date-times compared with the issue date-time). Order: document number,
// then issue date.
QStringList fretesSql();

// A rural property by its id (parameter Propriedade): Propriedade, Cidade,
// UF, Endereco, Inscricao, CPF (the property's own CNPJ, else its owner's).
QStringList propriedadeRuralSql();

}  // namespace host
