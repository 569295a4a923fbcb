// Client contract of U_RoterizacaoVisilogWS: the delivery-routing service.
// Registers the interface
// with the SOAP runtime at library start.

#include "services/ServiceTables.h"
#include "services/ServiceUnits.h"

namespace services {

namespace {

constexpr InterfaceTable kVisiLog{"VisiLog_Rotas_PRO_WSSoap",
                                  kDotNetDefault,
                                  "utf-8",
                                  "",
                                  soap::InvokeStyle::Document,
                                  "getRotas deletePedidosLote getRotasPer"};

constexpr SignatureRow kVisiLogSignatures[] = {
    {"getRotas", "SeacAut string, Lote string, status string, codRota string, date string",
     "string"},
};

} // namespace

void registerU_RoterizacaoVisilogWS(soap::InterfaceRegistry &interfaces,
                                    soap::TypeRegistry & /*types*/)
{
    registerInterface(interfaces, "U_RoterizacaoVisilogWS", kVisiLog, kVisiLogSignatures);
}

} // namespace services
