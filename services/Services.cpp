/*
 * Keeps the fixed list of service units and runs their registration routines. serviceUnitNames
 * reports the list, registerServiceUnits fills any given pair of registries in list order, and
 * registerServiceContracts does this once for the process-wide registries and then seals them.
 */
#include "services/Services.h"

#include "services/ServiceUnits.h"

#include <mutex>

namespace {

struct ServiceUnit {
    const char *name;
    void (*registerContracts)(soap::InterfaceRegistry &, soap::TypeRegistry &);
};

// This order is both the registration order and the order of serviceUnitNames.
constexpr ServiceUnit kUnits[] = {
    {"WSCargas", services::registerWSCargas},
    {"WSNFe", services::registerWSNFe},
    {"WSCTe", services::registerWSCTe},
    {"WSMDFe", services::registerWSMDFe},
    {"ApisulLog", services::registerApisulLog},
    {"InvoiceCareServices1", services::registerInvoiceCareServices1},
    {"U_RoterizacaoVisilogWS", services::registerU_RoterizacaoVisilogWS},
    {"WSIntegracaoRavex", services::registerWSIntegracaoRavex},
    {"WSIntegracaoSafeTrace", services::registerWSIntegracaoSafeTrace},
    {"WS_PamCard", services::registerWS_PamCard},
    {"WS_CEP", services::registerWS_CEP},
    {"WS_MDE", services::registerWS_MDE},
    {"U_AverbacaoSeguroATM", services::registerU_AverbacaoSeguroATM},
};

} // namespace

QStringList serviceUnitNames()
{
    QStringList names;
    for (const ServiceUnit &unit : kUnits)
        names.append(QString::fromLatin1(unit.name));
    return names;
}

void registerServiceUnits(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types)
{
    for (const ServiceUnit &unit : kUnits)
        unit.registerContracts(interfaces, types);
}

void registerServiceContracts()
{
    static std::once_flag once;
    // If a unit throws, call_once passes the exception on and leaves the flag unset, so a later
    // call runs again. Sealing happens only after every unit has succeeded.
    std::call_once(once, [] {
        registerServiceUnits(soap::interfaceRegistry(), soap::typeRegistry());
        soap::interfaceRegistry().seal();
        soap::typeRegistry().seal();
    });
}
