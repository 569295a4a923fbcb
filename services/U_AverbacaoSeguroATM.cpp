// Client contract of U_AverbacaoSeguroATM: the cargo insurance endorsement service.
// Registers the interface
// with the SOAP runtime at library start.

#include "services/ServiceTables.h"
#include "services/ServiceUnits.h"

namespace services {

namespace {

constexpr InterfaceTable kAtm{
    "ATMWebSvrPortType",
    literal("urn:ATMWebSvr"),
    "ISO-8859-1",
    "#",
    soap::InvokeStyle::Rpc,
    "averbaCTe averbaCTe20 averbaNFe averbaNFe20 averbaATM listaErros AddBackMail",
    "usuario string, senha string, codatm string"};

constexpr SignatureRow kAtmSignatures[] = {
    {"averbaCTe", "usuario string, senha string, codatm string, xmlCTe string", "string"},
};

} // namespace

void registerU_AverbacaoSeguroATM(soap::InterfaceRegistry &interfaces,
                                  soap::TypeRegistry & /*types*/)
{
    registerInterface(interfaces, "U_AverbacaoSeguroATM", kAtm, kAtmSignatures);
}

} // namespace services
