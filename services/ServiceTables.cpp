/*
 * Turns the units' constant text tables into registry entries. Blank-separated name lists and
 * comma-separated signatures are parsed here. registerInterface builds each operation from the
 * table's shared shape, then overwrites the operations that have a declared signature and checks
 * them against that shape. registerResultElements reads the operations back from the interface
 * registry, so it only works after registerInterface has stored the interface under the same name.
 * registerTypes keeps a per-call set of used names and gives repeated XML names numbered
 * registered names. A malformed table ends registration with std::logic_error.
 */
#include "services/ServiceTables.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace services {

namespace {

QStringList splitNames(const char *names)
{
    // Blanks at either end or doubled blanks yield no empty names.
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

soap::PassingMode passingMode(const QString &word)
{
    if (word.isEmpty())
        return soap::PassingMode::Value;
    if (word == QLatin1String("ref"))
        return soap::PassingMode::Reference;
    if (word == QLatin1String("inout"))
        return soap::PassingMode::InOut;
    if (word == QLatin1String("out"))
        return soap::PassingMode::Out;
    throw std::logic_error("unknown passing mode: " + word.toStdString());
}

QList<soap::OperationParameter> parseParameters(const char *text)
{
    QList<soap::OperationParameter> parameters;
    // For example, "token int, smp SMPModeloIntegracao" splits into "token int" and " smp
    // SMPModeloIntegracao". The word split drops the leading blank, giving {token, int, Value} and
    // {smp, SMPModeloIntegracao, Value}. An empty text gives no items and so an empty list.
    const QStringList items = QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList words = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 2 || words.size() > 3)
            throw std::logic_error("malformed parameter: " + item.toStdString());
        parameters.append({words.at(0), words.at(1), passingMode(words.value(2))});
    }
    return parameters;
}

QString itemNameOfArray(const QString &arrayName)
{
    // "ArrayOfCTe" gives "CTe" and "FooArray" gives "Foo". The prefix is tried first, and a name
    // with neither part yields an empty item name.
    static const QLatin1String prefix("ArrayOf");
    static const QLatin1String suffix("Array");
    if (arrayName.startsWith(prefix))
        return arrayName.mid(prefix.size());
    if (arrayName.endsWith(suffix))
        return arrayName.chopped(suffix.size());
    return {};
}

} // namespace

QString namespaceUri(NamespaceRef ref)
{
    if (!ref.value)
        return {};
    const QString value = QString::fromLatin1(ref.value);
    // A data-contract value is appended to the fixed datacontract.org prefix, so ZOR.WebService
    // becomes that prefix plus ZOR.WebService. Literal values are used unchanged.
    if (ref.form == NamespaceForm::DataContract)
        return QStringLiteral("http://schemas.datacontract.org/2004/07/") + value;
    return value;
}

void registerInterface(soap::InterfaceRegistry &registry, const char *unit,
                       const InterfaceTable &table, std::span<const SignatureRow> signatures)
{
    const QList<soap::OperationParameter> leading = table.leadingParameters
                                                        ? parseParameters(table.leadingParameters)
                                                        : QList<soap::OperationParameter>();
    const QString wrapper = QString::fromLatin1(table.resultWrapper);
    QList<soap::Operation> operations;
    for (const QString &name : splitNames(table.operations)) {
        soap::Operation op;
        op.name = name;
        op.parameters = leading;
        op.resultWrapper = wrapper;
        operations.append(op);
    }
    // Declared signatures replace the leading parameters rather than extend them, so each row must
    // restate them in full. A row for a name missing from the operation list throws.
    for (const SignatureRow &row : signatures) {
        const QString name = QString::fromLatin1(row.operation);
        auto it = std::find_if(operations.begin(), operations.end(),
                               [&](const soap::Operation &op) { return op.name == name; });
        if (it == operations.end())
            throw std::logic_error("signature of an undeclared operation: " + name.toStdString());
        it->signatureKnown = true;
        it->parameters = parseParameters(row.parameters);
        it->resultType = QString::fromLatin1(row.result);
        // The declared list must begin with the leading parameters, equal in name, type and mode.
        // ISMP leads with "token int", so "token int, smp ..." passes, while "smp ..., token int"
        // throws. With no leading parameters the check always holds.
        const bool leads = it->parameters.size() >= leading.size()
                           && std::equal(leading.begin(), leading.end(), it->parameters.begin(),
                                         [](const soap::OperationParameter &a,
                                            const soap::OperationParameter &b) {
                                             return a.name == b.name && a.type == b.type
                                                    && a.mode == b.mode;
                                         });
        if (!leads || (!wrapper.isEmpty() && !it->resultType.startsWith(wrapper)))
            throw std::logic_error("signature against the interface's shape: "
                                   + name.toStdString());
    }

    const QString name = QString::fromLatin1(table.name);
    const QString nameSpace = namespaceUri(table.nameSpace);
    registry.registerInterface(name, QString::fromLatin1(unit), nameSpace,
                               QString::fromLatin1(table.wsdlEncoding), std::move(operations));
    // The test is on the pointer, so an empty infix still registers an action made of the
    // namespace followed directly by the placeholder. Only nullptr leaves no default action.
    if (table.actionInfix) {
        registry.registerDefaultSoapAction(name,
                                           nameSpace + QString::fromLatin1(table.actionInfix) +
                                               QLatin1String(soap::kOperationNamePlaceholder));
    }
    if (table.style == soap::InvokeStyle::Document)
        registry.registerInvokeOptions(name, soap::InvokeStyle::Document);
}

void registerResultElements(soap::InterfaceRegistry &registry, const char *interfaceName,
                            NamespaceRef returnNamespace, std::span<const ParameterRow> parameters,
                            std::span<const ReturnNamespaceRow> overrides)
{
    const QString name = QString::fromLatin1(interfaceName);
    const soap::InterfaceEntry *entry = registry.find(name);
    if (!entry)
        throw std::logic_error("interface not registered: " + name.toStdString());
    // Copied first because the registrations below may grow the registry's lists and move the
    // entry this pointer refers to.
    const QList<soap::Operation> operations = entry->operations; // entry moves as lists grow

    constexpr soap::ElementFlags resultFlags = soap::kOptional | soap::kNillable;
    for (const soap::Operation &op : operations) {
        const QString returnName = op.name + QLatin1String("Result");
        registry.registerMethodInfo(name, {op.name, returnName, resultFlags});
        for (const ParameterRow &row : parameters) {
            if (op.name != QLatin1String(row.operation))
                continue;
            registry.registerParameterInfo(name, {op.name, QString::fromLatin1(row.parameter),
                                                  false, namespaceUri(row.nameSpace),
                                                  QString::fromLatin1(row.itemName), row.flags});
        }
        NamespaceRef ns = returnNamespace;
        // There is no break, so if several rows name the same operation, the last one wins.
        for (const ReturnNamespaceRow &row : overrides) {
            if (op.name == QLatin1String(row.operation))
                ns = row.nameSpace;
        }
        registry.registerParameterInfo(
            name, {op.name, returnName, true, namespaceUri(ns), {}, resultFlags});
    }
}

void registerTypes(soap::TypeRegistry &registry, const char *unit,
                   std::span<const TypeGroup> groups)
{
    const QString unitName = QString::fromLatin1(unit);
    QSet<QString> ownNames;
    for (const TypeGroup &group : groups) {
        const QString nameSpace = namespaceUri(group.nameSpace);
        for (const QString &xmlName : splitNames(group.names)) {
            soap::TypeEntry entry;
            entry.kind = group.kind;
            entry.unit = unitName;
            entry.nameSpace = nameSpace;
            entry.registeredName = xmlName;
            // Numbering restarts at 2 for each name and skips taken numbers. In WSCargas, Pedido
            // keeps its name under WebService.Carga, and the Resumo, EncaixeRetira, Ocorrencia and
            // Rest.Unilever groups get Pedido2 to Pedido5. The set spans all kinds, so an
            // enumeration and a class that share a name are numbered too.
            for (int suffix = 2; ownNames.contains(entry.registeredName); ++suffix)
                entry.registeredName = xmlName + QString::number(suffix);
            if (entry.registeredName != xmlName)
                entry.externalName = xmlName;
            // The item name comes from the XML name, not the registered one, so ArrayOfPedido2
            // still carries item Pedido.
            if (group.kind == soap::TypeKind::Array)
                entry.arrayItemName = itemNameOfArray(xmlName);
            ownNames.insert(entry.registeredName);
            registry.registerType(std::move(entry));
        }
    }
}

} // namespace services
