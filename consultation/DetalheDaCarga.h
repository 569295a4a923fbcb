#pragma once

#include "CargasExpedidasSql.h"

class QWidget;

// Opens the detail screen (invoices and transport documents) of one load
// from outside the consultation: the load's row is read with the
// consultation's statement for `filtro`, which must take that load in, and
// the detail is shown modally over `parent`. Returns false, showing nothing,
// when the load is not among the rows.
bool AbrirDetalheDaCarga(const cargas::FiltroRomaneio& filtro, double romaneio, QWidget* parent);
