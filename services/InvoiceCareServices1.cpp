// Client contract of InvoiceCareServices1: the electronic invoice lookup service.
// Registers the interface and the data contracts
// with the SOAP runtime at library start.

#include "services/ServiceTables.h"
#include "services/ServiceUnits.h"

namespace services {

namespace {

constexpr InterfaceTable kInvoiceCare{
    "InvoiceCareServicesSoap",       kDotNetDefault, "utf-8", "", soap::InvokeStyle::Document,
    "ObterDadosNFe ObterListagemNFe"};

constexpr SignatureRow kInvoiceCareSignatures[] = {
    {"ObterDadosNFe", "userName string, Password string, chaveNFe string", "ObterDadosNFeResult"},
};

constexpr TypeGroup kTypes[] = {
    {soap::TypeKind::String, kDotNetDefault, "ObterDadosNFeResult ObterListagemNFeResult"},
};

} // namespace

void registerInvoiceCareServices1(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types)
{
    registerInterface(interfaces, "InvoiceCareServices1", kInvoiceCare, kInvoiceCareSignatures);
    registerTypes(types, "InvoiceCareServices1", kTypes);
}

} // namespace services
