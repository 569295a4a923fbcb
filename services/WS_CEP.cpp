// Client contract of WS_CEP: the application server's postal code lookup service.
// Registers the interface and the data contracts
// with the SOAP runtime at library start.

#include "services/ServiceTables.h"
#include "services/ServiceUnits.h"

namespace services {

namespace {

constexpr InterfaceTable kCep{
    "ISDMCep",
    literal("urn:U_SDM-ISDMCep"),
    "utf-8",
    "#",
    soap::InvokeStyle::Rpc,
    "AS_ApplyUpdates AS_GetRecords AS_DataRequest AS_GetProviderNames AS_GetParams AS_RowRequest "
    "AS_Execute ConsultaCep ConsultaEndereco"};

constexpr SignatureRow kCepSignatures[] = {
    {"ConsultaCep", "pHashAut string, cep string, pInfo string", "CepStructArray"},
    // the generic data-provider call of the application server
    {"AS_ApplyUpdates",
     "ProviderName string, Delta variant ref, MaxErrors int, OwnerData variant inout, ErrorCount "
     "int out",
     "variant"},
};

constexpr TypeGroup kTypes[] = {
    {soap::TypeKind::Class, kActionWebService, "CepStruct"},
    {soap::TypeKind::Array, kActionWebService, "CepStructArray"},
};

} // namespace

void registerWS_CEP(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types)
{
    registerInterface(interfaces, "WS_CEP", kCep, kCepSignatures);
    registerTypes(types, "WS_CEP", kTypes);
}

} // namespace services
