#pragma once

#include "soap/InterfaceRegistry.h"
#include "soap/TypeRegistry.h"

#include <QStringList>

// Client contracts of the outside web services. No feature calls these
// services and no endpoint, connection or credential is kept: registering
// only makes the contracts known to the SOAP runtime.

// Names of the service client units in the order in which they register.
QStringList serviceUnitNames();

// Runs every unit's registration, in unit order, into the given registries
// (which must not already hold these interfaces).
void registerServiceUnits(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types);

// Fills the process-wide registries once and seals them; later calls, also
// concurrent ones, return at once. Part of library start.
void registerServiceContracts();
