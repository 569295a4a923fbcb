#pragma once

// Freight document layout Varzelo: 48 lines of 140 columns at 17 per inch,
// the values at 10 or 17 characters per inch.

#include "U_Fretes_CTRC.h"

class LeiturasDaExecucao;

// Prints the documents selected on the host's screen held by *FormRef, one
// page each, and refreshes its list; see ExecutarImpressaoFretes. Errors go on
// to the caller after the job has been closed and the list refreshed.
void Impressao_Frete_CTRC_Varzelo(TF_Fretes_CTRC* const* FormRef);

// The texts of the current document of Q_Fretes, placed on the current page
// of RDprint1; the run's reads come from `leituras`.
void ImprimirDocumentoVarzelo(TF_Fretes_CTRC& tela, LeiturasDaExecucao& leituras);
