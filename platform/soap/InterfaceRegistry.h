#pragma once

#include "soap/ElementFlags.h"

#include <QHash>
#include <QList>
#include <QString>

// Invokable-interface registry of the SOAP runtime stand-in: what a SOAP
// client needs to know about a service interface besides its endpoint (which
// is never stored here). Entries are added once, while the library starts,
// and only read afterwards.
namespace soap {

// Message style of an interface's calls. Rpc is the runtime's default
// (RPC style with SOAP section-5 encoding); Document is document/literal.
enum class InvokeStyle { Rpc, Document };

// How an operation parameter is passed in the interface declaration.
enum class PassingMode {
    Value,     // read-only value (the default)
    Reference, // passed by reference, not written back
    InOut,     // read and written back
    Out        // written back only
};

struct OperationParameter {
    QString name;
    QString type; // XML type name as the interface declares it ("string", "int", a contract name)
    PassingMode mode = PassingMode::Value;
};

// Run-time type information of one operation. Every operation of the
// registered services returns a value. `signatureKnown` tells whether the
// whole parameter list and the result type were declared; otherwise
// `parameters` holds only the leading ones that every operation of the
// interface shares (possibly none) and `resultType` is empty.
struct Operation {
    QString name;
    bool isFunction = true;
    bool signatureKnown = false;
    QList<OperationParameter> parameters;
    QString resultType;
    // The generic wrapper that the result is an instance of ("RetornoOf"),
    // when the interface's results share one; empty otherwise.
    QString resultWrapper;
};

// Per-operation method information: the element that carries the result.
struct MethodInfo {
    QString operation;
    QString returnName;
    ElementFlags flags = kNoElementFlags;
};

// Per-operation information on one parameter element, or on the return
// element when `isReturn` is set (then `parameter` is the return name).
struct ParameterInfo {
    QString operation;
    QString parameter;
    bool isReturn = false;
    QString nameSpace; // empty: no namespace registered for the element
    QString itemName;  // element name of array items; empty when not an array
    ElementFlags flags = kNoElementFlags;
};

struct InterfaceEntry {
    QString name;
    QString unit; // the client unit that registered the interface
    QString nameSpace;
    QString wsdlEncoding;      // empty when none was given
    QString soapActionPattern; // contains kOperationNamePlaceholder; empty: no SOAP action
    InvokeStyle style = InvokeStyle::Rpc;
    QList<Operation> operations; // declaration order
    QList<MethodInfo> methods;
    QList<ParameterInfo> parameters;

    const Operation *operation(const QString &operationName) const;
    const MethodInfo *method(const QString &operationName) const;
    // Parameter entries of one operation, in registration order.
    QList<ParameterInfo> parametersOf(const QString &operationName) const;
    // The SOAP action of one call: the pattern with the placeholder replaced
    // by the operation name. Empty when the interface has no action or does
    // not declare the operation.
    QString soapAction(const QString &operationName) const;
};

inline constexpr const char *kOperationNamePlaceholder = "%operationName%";

// Registration calls mirror the runtime's order of steps: the interface
// first, then its default action and invoke options, then method and
// parameter information. A call naming an interface that was not
// registered, or any registration after seal(), throws std::logic_error:
// both are programming errors of a client unit.
class InterfaceRegistry {
public:
    void registerInterface(const QString &name, const QString &unit, const QString &nameSpace,
                           const QString &wsdlEncoding, QList<Operation> operations);
    void registerDefaultSoapAction(const QString &interfaceName, const QString &pattern);
    void registerInvokeOptions(const QString &interfaceName, InvokeStyle style);
    void registerMethodInfo(const QString &interfaceName, MethodInfo info);
    void registerParameterInfo(const QString &interfaceName, ParameterInfo info);

    // Ends the filling phase; the registry is read-only from then on.
    void seal() { m_sealed = true; }
    bool sealed() const { return m_sealed; }

    // Interface by its exact name; nullptr when not registered.
    const InterfaceEntry *find(const QString &interfaceName) const;
    // SOAP action of interfaceName.operationName; empty when there is none.
    QString soapAction(const QString &interfaceName, const QString &operationName) const;
    // All interfaces in registration order.
    const QList<InterfaceEntry> &interfaces() const { return m_interfaces; }

private:
    InterfaceEntry &writable(const QString &interfaceName);

    QList<InterfaceEntry> m_interfaces;
    QHash<QString, qsizetype> m_byName;
    bool m_sealed = false;
};

// The process-wide registry that the service client units fill at library start.
InterfaceRegistry &interfaceRegistry();

} // namespace soap
