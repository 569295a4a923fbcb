// Client contract of WS_MDE: the application server's received-invoice manifest service.
// Registers the interface and the data contracts
// with the SOAP runtime at library start.

#include "services/ServiceTables.h"
#include "services/ServiceUnits.h"

namespace services {

namespace {

constexpr InterfaceTable kSdm{
    "ISDM",
    literal("urn:U_SDM-ISDM"),
    "utf-8",
    "#",
    soap::InvokeStyle::Rpc,
    "AS_ApplyUpdates AS_GetRecords AS_DataRequest AS_GetProviderNames AS_GetParams AS_RowRequest "
    "AS_Execute XmlArmazenado ConsultaNotasDestinadas"};

constexpr SignatureRow kSdmSignatures[] = {
    // the generic data-provider call of the application server
    {"AS_ApplyUpdates",
     "ProviderName string, Delta variant ref, MaxErrors int, OwnerData variant inout, ErrorCount "
     "int out",
     "variant"},
};

constexpr TypeGroup kTypes[] = {
    {soap::TypeKind::Class, kUSdm, "NFeStruct"},
    {soap::TypeKind::Array, kUSdm, "NFeStructArray"},
};

} // namespace

void registerWS_MDE(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types)
{
    registerInterface(interfaces, "WS_MDE", kSdm, kSdmSignatures);
    registerTypes(types, "WS_MDE", kTypes);
}

} // namespace services
