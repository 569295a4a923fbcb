#pragma once

#include "RDprint.h"

namespace printkit {

// The settings that the host's freight screen gives its print component at
// design time: preview on with the print button active, the report title,
// Epson commands, accents transliterated, the spooler, one copy.
inline void applyFreightScreenDesign(TRDprint& component)
{
    component.OpcoesPreview.Preview = true;
    component.OpcoesPreview.BotaoImprimir = Ativo;
    component.reportTitle = QStringLiteral(u"Emissão dos Fretes");
    component.FabricanteImpressora = Epson;
    component.Acentuacao = Transliterate;
    component.UsaGerenciadorImpr = true;
    component.copies = 1;
    component.OnErro = nullptr;
}

}  // namespace printkit
