#include "DetalheDaCarga.h"

#include "U_ConsultaCargasExpedidas.h"
#include "U_ConsultaCargasExpedidasDetalhe.h"

#include "gui/Application.h"

#include <memory>

bool AbrirDetalheDaCarga(const cargas::FiltroRomaneio& filtro, double romaneio, QWidget* parent)
{
    // A consultation that is never shown holds the row and the styles the
    // detail screen reads, as the consultation on screen does.
    auto consulta = std::make_unique<TF_ConsultaCargasExpedidas>(parent);
    db::Query& q = consulta->Qr_Romaneio;
    {
        gui::HourglassCursor hourglass;
        q.close();
        cargas::bindFiltro(q, filtro);
        q.open();
    }
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).asFloat() == romaneio) {
            auto detalhe = std::make_unique<TF_ConsultaCargasExpedidasDetalhe>(*consulta, parent);
            F_ConsultaCargasExpedidasDetalhe = detalhe.get();
            detalhe->exec();
            return true;
        }
    return false;
}
