#pragma once

// Freight document layout Tombelha: 36 lines of 140 columns, every text at
// the default pitch of 17 per inch; the mark of who pays placed by the
// charge kind of the freight invoice's receivables.

#include "U_Fretes_CTRC.h"

class LeiturasDaExecucao;

#include <QString>

// Prints the documents selected on the host's screen held by *FormRef, one
// page each, and refreshes its list; see ExecutarImpressaoFretes. Errors go on
// to the caller after the job has been closed and the list refreshed.
void Impressao_Frete_CTRC_Tombelha(TF_Fretes_CTRC* const* FormRef);

// The charge kind (TIPO) of a receivable of the freight's own outgoing
// invoice, the first in the kinds' order deciding when there are several;
// "AV" when there is none. Runs its own query on "Data_Base"; throws on a database error.
// A print run reads the kinds of all its documents at once (LeiturasDaExecucao).
QString EspecieCobrancaFrete(double sequencialNotaFrete);

// Column of the "X" of line 17: 24 or 30 for kind "AV" (exact comparison),
// else 50 or 57; the first when QUEMPAGA is 0.
int ColunaQuemPaga(const QString& especie, long long quemPaga);

// Looks up the charge kind (through the run's `leituras`), then places the
// texts of the current document of Q_Fretes on the current page of RDprint1.
void ImprimirDocumentoTombelha(TF_Fretes_CTRC& tela, LeiturasDaExecucao& leituras);
