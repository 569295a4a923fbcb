#pragma once

#include <QStringList>
#include <QTextStream>

// The commands of the graphical module: they draw or print (Gui, Widgets,
// Charts, PrintSupport, the CUPS spooler).
int cmdImprimir(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdPainel(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdImpressoras(const QStringList& args, QTextStream& out, QTextStream& err);
