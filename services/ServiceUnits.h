/*
 * Declares one registration routine per service client unit, each taking both registries.
 * Services.cpp lists these routines with their unit names and calls them in that order. A routine
 * that adds result elements must register its interface first, because registerResultElements
 * reads it back by name. U_AverbacaoSeguroATM and U_RoterizacaoVisilogWS leave the type registry
 * untouched.
 */
#pragma once

#include "soap/InterfaceRegistry.h"
#include "soap/TypeRegistry.h"

// Registration routine of each service client unit: its interfaces, their
// operation details and its data contracts, in the runtime's order.
namespace services {

void registerWSCargas(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types);
void registerWSNFe(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types);
void registerWSCTe(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types);
void registerWSMDFe(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types);
void registerApisulLog(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types);
void registerInvoiceCareServices1(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types);
void registerU_RoterizacaoVisilogWS(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types);
void registerWSIntegracaoRavex(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types);
void registerWSIntegracaoSafeTrace(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types);
void registerWS_PamCard(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types);
void registerWS_CEP(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types);
void registerWS_MDE(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types);
void registerU_AverbacaoSeguroATM(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types);

} // namespace services
