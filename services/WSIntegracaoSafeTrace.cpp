// Client contract of WSIntegracaoSafeTrace: the meat-traceability reader.
// Registers the interface
// with the SOAP runtime at library start.

#include "services/ServiceTables.h"
#include "services/ServiceUnits.h"

namespace services {

namespace {

constexpr InterfaceTable kLeitor{"LeitorCarnesWS", kTraceabilitySite,           "UTF-8",
                                 nullptr,          soap::InvokeStyle::Document, "xml"};

constexpr SignatureRow kLeitorSignatures[] = {
    {"xml", "xml string, codigoEmpresa string, senha string", "string"},
};

} // namespace

void registerWSIntegracaoSafeTrace(soap::InterfaceRegistry &interfaces,
                                   soap::TypeRegistry & /*types*/)
{
    registerInterface(interfaces, "WSIntegracaoSafeTrace", kLeitor, kLeitorSignatures);
}

} // namespace services
