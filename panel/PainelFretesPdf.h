#pragma once

#include "PainelFretesDados.h"

#include <QStringList>

QT_BEGIN_NAMESPACE
class QPagedPaintDevice;
QT_END_NAMESPACE

// The panel on paper: a PDF in A4 landscape with a title, the filter lines,
// the carrier and month summaries, the three charts and the alert list.
// Needs a QApplication (the charts are graphics widgets).
namespace painel {

// Writes through a save-then-rename file; throws std::runtime_error with a
// Portuguese message naming the file, and then an earlier file is intact.
// `cabecalho` are the lines under the title (company, period, filters).
void gravarPdf(const Painel& painel, const QStringList& cabecalho, const QString& path);

// Draws the same pages on `device` (a PDF writer or a printer, its page
// layout already set). Throws std::runtime_error with a Portuguese reason.
void desenharPainel(const Painel& painel, const QStringList& cabecalho, QPagedPaintDevice& device);

}  // namespace painel
