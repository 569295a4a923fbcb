/*
 * Keeps interface entries in a list with a hash from name to list index. registerInterface appends
 * an entry; the other register calls reach it through writable, which throws once sealed or for an
 * unknown name. Lookups inside an entry are linear scans in registration order.
 * interfaceRegistry() returns the process-wide instance.
 */
#include "soap/InterfaceRegistry.h"

#include <stdexcept>

namespace soap {

const Operation *InterfaceEntry::operation(const QString &operationName) const
{
    // The first operation with that exact name is returned.
    for (const Operation &op : operations) {
        if (op.name == operationName)
            return &op;
    }
    return nullptr;
}

const MethodInfo *InterfaceEntry::method(const QString &operationName) const
{
    // If an operation has several MethodInfo entries, only the first registered one is found.
    for (const MethodInfo &info : methods) {
        if (info.operation == operationName)
            return &info;
    }
    return nullptr;
}

QList<ParameterInfo> InterfaceEntry::parametersOf(const QString &operationName) const
{
    QList<ParameterInfo> result;
    for (const ParameterInfo &info : parameters) {
        if (info.operation == operationName)
            result.append(info);
    }
    return result;
}

QString InterfaceEntry::soapAction(const QString &operationName) const
{
    // With pattern "urn:Svc#%operationName%" and operation "Get", the result is "urn:Svc#Get"; an
    // undeclared operation gives empty.
    if (soapActionPattern.isEmpty() || !operation(operationName))
        return {};
    // The copy is needed because QString::replace changes the string in place.
    QString action = soapActionPattern;
    return action.replace(QLatin1String(kOperationNamePlaceholder), operationName);
}

void InterfaceRegistry::registerInterface(const QString &name, const QString &unit,
                                          const QString &nameSpace, const QString &wsdlEncoding,
                                          QList<Operation> operations)
{
    if (m_sealed)
        throw std::logic_error("interface registry is sealed");
    // Rejecting duplicates keeps each name mapped to exactly one list index.
    if (m_byName.contains(name))
        throw std::logic_error("interface registered twice: " + name.toStdString());
    InterfaceEntry entry;
    entry.name = name;
    entry.unit = unit;
    entry.nameSpace = nameSpace;
    entry.wsdlEncoding = wsdlEncoding;
    entry.operations = std::move(operations);
    // The current size is the index the appended entry will take.
    m_byName.insert(name, m_interfaces.size());
    m_interfaces.append(std::move(entry));
}

void InterfaceRegistry::registerDefaultSoapAction(const QString &interfaceName,
                                                  const QString &pattern)
{
    // A later call overwrites the earlier pattern.
    writable(interfaceName).soapActionPattern = pattern;
}

void InterfaceRegistry::registerInvokeOptions(const QString &interfaceName, InvokeStyle style)
{
    writable(interfaceName).style = style;
}

void InterfaceRegistry::registerMethodInfo(const QString &interfaceName, MethodInfo info)
{
    // Entries are appended without a duplicate check.
    writable(interfaceName).methods.append(std::move(info));
}

void InterfaceRegistry::registerParameterInfo(const QString &interfaceName, ParameterInfo info)
{
    writable(interfaceName).parameters.append(std::move(info));
}

const InterfaceEntry *InterfaceRegistry::find(const QString &interfaceName) const
{
    const auto it = m_byName.constFind(interfaceName);
    // The pointer goes into m_interfaces and can be invalidated by a later registerInterface; once
    // sealed, nothing can be added.
    return it == m_byName.constEnd() ? nullptr : &m_interfaces.at(*it);
}

QString InterfaceRegistry::soapAction(const QString &interfaceName,
                                      const QString &operationName) const
{
    const InterfaceEntry *entry = find(interfaceName);
    return entry ? entry->soapAction(operationName) : QString();
}

InterfaceEntry &InterfaceRegistry::writable(const QString &interfaceName)
{
    if (m_sealed)
        throw std::logic_error("interface registry is sealed");
    const auto it = m_byName.constFind(interfaceName);
    if (it == m_byName.constEnd())
        throw std::logic_error("interface not registered: " + interfaceName.toStdString());
    return m_interfaces[*it];
}

InterfaceRegistry &interfaceRegistry()
{
    // A function-local static is created on the first call.
    static InterfaceRegistry registry;
    return registry;
}

} // namespace soap
