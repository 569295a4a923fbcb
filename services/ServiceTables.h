#pragma once

#include "soap/InterfaceRegistry.h"
#include "soap/TypeRegistry.h"

#include <span>

// Building blocks of the service client units: each unit keeps its contract
// as compact constant tables and hands them to these routines, which turn
// them into registry entries in the runtime's order of registration.
namespace services {

enum class NamespaceForm {
    Literal,     // the value is the namespace itself
    DataContract // the value is a CLR namespace; WCF's data-contract URI is built from it
};

struct NamespaceRef {
    NamespaceForm form = NamespaceForm::Literal;
    const char *value = nullptr; // nullptr: no namespace
};

constexpr NamespaceRef dataContract(const char *clrNamespace)
{
    return {NamespaceForm::DataContract, clrNamespace};
}
constexpr NamespaceRef literal(const char *uri)
{
    return {NamespaceForm::Literal, uri};
}

inline constexpr NamespaceRef kNoNamespace{};
// Namespace of the .NET services that keep the framework's default.
inline constexpr NamespaceRef kDotNetDefault = literal("http://tempuri.org/");
inline constexpr NamespaceRef kSerializationArrays =
    literal("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
inline constexpr NamespaceRef kWcfMessage = literal("http://schemas.microsoft.com/Message");
inline constexpr NamespaceRef kRoutingSite =
    literal("http://www.ravex.com.br/sivirafull/Service.asmx");
inline constexpr NamespaceRef kTraceabilitySite = literal("http://ws.safetrace.com.br/");
inline constexpr NamespaceRef kCardTransactionSite =
    literal("http://webservice.pamcard.jee.pamcary.com.br");
inline constexpr NamespaceRef kActionWebService = literal("urn:ActionWebService");
inline constexpr NamespaceRef kUSdm = literal("urn:U_SDM");

// The namespace URI that `ref` stands for; empty for kNoNamespace.
QString namespaceUri(NamespaceRef ref);

// One service interface. The default SOAP action, when `actionInfix` is set,
// is the namespace, the infix and the operation-name placeholder.
struct InterfaceTable {
    const char *name;
    NamespaceRef nameSpace;
    const char *wsdlEncoding; // nullptr: none given
    const char *actionInfix;  // nullptr: no default SOAP action
    soap::InvokeStyle style;
    const char *operations; // operation names in declaration order, separated by blanks
    // Parameters that every operation begins with, as in SignatureRow;
    // nullptr: none known.
    const char *leadingParameters = nullptr;
    // The generic wrapper of every operation's result; nullptr: none known.
    const char *resultWrapper = nullptr;
};

// Declared signature of one operation. `parameters` lists "name type [mode]"
// items separated by commas, mode being "ref", "inout" or "out" (default: a
// read-only value); an empty text means no parameters.
struct SignatureRow {
    const char *operation;
    const char *parameters;
    const char *result;
};

// Parameter information on one (non-return) parameter element.
struct ParameterRow {
    const char *operation;
    const char *parameter;
    NamespaceRef nameSpace;
    const char *itemName; // nullptr unless the parameter is an array
    soap::ElementFlags flags;
};

// Return element namespace of one operation that differs from its interface's.
struct ReturnNamespaceRow {
    const char *operation;
    NamespaceRef nameSpace;
};

// Registers the interface, its default SOAP action and its invoke options;
// operations named in `signatures` get their declared parameters and result,
// the others the table's leading parameters; all get its result wrapper. A
// declared signature that contradicts the table's shapes throws
// std::logic_error.
void registerInterface(soap::InterfaceRegistry &registry, const char *unit,
                       const InterfaceTable &table, std::span<const SignatureRow> signatures = {});

// Method and parameter information of the .NET document services: for every
// operation, in declaration order, the return element "<operation>Result"
// (optional and nillable), the operation's rows of `parameters`, and the
// return element's namespace (`returnNamespace` unless `overrides` names
// the operation).
void registerResultElements(soap::InterfaceRegistry &registry, const char *interfaceName,
                            NamespaceRef returnNamespace,
                            std::span<const ParameterRow> parameters = {},
                            std::span<const ReturnNamespaceRow> overrides = {});

// Data contracts of one kind under one namespace, XML names separated by blanks.
struct TypeGroup {
    soap::TypeKind kind;
    NamespaceRef nameSpace;
    const char *names;
};

// Registers the groups in order. Type names are unique within a unit: the
// first type with a given XML name keeps it as its own name; each further
// one takes the smallest numeric suffix from 2 on that is still free and
// registers the XML name as its external name. Arrays carry their items'
// XML name: the array's name without "ArrayOf" (or without a final "Array").
void registerTypes(soap::TypeRegistry &registry, const char *unit,
                   std::span<const TypeGroup> groups);

} // namespace services
