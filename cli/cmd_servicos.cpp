// `velor servicos`: lists the service contracts registered at library start,
// for support. Output is tab-separated, one record per line, the record kind
// in the first column; a line starting with "#" names the columns. Empty
// values are written as "-".
//
//   velor servicos [--interface NOME]
//     interface  nome  unidade  namespace  encoding  acao(padrao)  estilo  operacoes
//     operacao   interface  nome  acao  retorno  flags  assinatura
//       estilo: "document" or "rpc" (the runtime's default, RPC/encoded);
//       retorno/flags: the result element and its flags, when registered;
//       assinatura: "nome tipo [modo], ... -> resultado" when declared.
//     parametro  interface  operacao  nome  namespace  item  flags
//       parameter information; the result element's name is marked with "=>".
//   velor servicos --tipos [--unidade NOME]
//     tipo  unidade  tipo(class/array/enumeration/string)  namespace  nome  nome-externo  item
//   velor servicos --resumo
//     resumo  unidade  interfaces  operacoes  metodos  parametros  tipos
//
// Exit code 0; 1 for an unknown interface or unit; 2 for a usage error.

#include "CommandLine.h"
#include "Commands.h"

#include "services/Services.h"

namespace {

QString orDash(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("-") : value;
}

QString styleName(soap::InvokeStyle style)
{
    return style == soap::InvokeStyle::Document ? QStringLiteral("document")
                                                : QStringLiteral("rpc");
}

QString kindName(soap::TypeKind kind)
{
    switch (kind) {
    case soap::TypeKind::Class: return QStringLiteral("class");
    case soap::TypeKind::Array: return QStringLiteral("array");
    case soap::TypeKind::Enumeration: return QStringLiteral("enumeration");
    case soap::TypeKind::String: return QStringLiteral("string");
    }
    return {};
}

QString signatureText(const soap::Operation &op)
{
    if (!op.signatureKnown)
        return {};
    QStringList parameters;
    for (const soap::OperationParameter &p : op.parameters) {
        QString text = p.name + QLatin1Char(' ') + p.type;
        switch (p.mode) {
        case soap::PassingMode::Value: break;
        case soap::PassingMode::Reference: text += QLatin1String(" ref"); break;
        case soap::PassingMode::InOut: text += QLatin1String(" inout"); break;
        case soap::PassingMode::Out: text += QLatin1String(" out"); break;
        }
        parameters.append(text);
    }
    return parameters.join(QLatin1String(", ")) + QLatin1String(" -> ") + op.resultType;
}

void writeRecord(QTextStream &out, const QStringList &fields)
{
    QStringList cells;
    for (const QString &field : fields)
        cells.append(orDash(field));
    out << cells.join(QLatin1Char('\t')) << '\n';
}

void writeInterface(QTextStream &out, const soap::InterfaceEntry &e)
{
    writeRecord(out, {"interface", e.name, e.unit, e.nameSpace, e.wsdlEncoding, e.soapActionPattern,
                      styleName(e.style), QString::number(e.operations.size())});
    for (const soap::Operation &op : e.operations) {
        const soap::MethodInfo *method = e.method(op.name);
        writeRecord(out, {"operacao", e.name, op.name, e.soapAction(op.name),
                          method ? method->returnName : QString(),
                          method ? QString::number(method->flags) : QString(), signatureText(op)});
    }
    for (const soap::ParameterInfo &p : e.parameters) {
        writeRecord(out, {"parametro", e.name, p.operation,
                          p.isReturn ? QLatin1String("=>") + p.parameter : p.parameter, p.nameSpace,
                          p.itemName, QString::number(p.flags)});
    }
}

int listInterfaces(const QString &only, QTextStream &out, QTextStream &err)
{
    const soap::InterfaceRegistry &registry = soap::interfaceRegistry();
    if (!only.isEmpty() && !registry.find(only)) {
        err << "Interface desconhecida: " << only << '\n';
        return 1;
    }
    out << "#interface\tnome\tunidade\tnamespace\tencoding\tacao\testilo\toperacoes\n"
           "#operacao\tinterface\tnome\tacao\tretorno\tflags\tassinatura\n"
           "#parametro\tinterface\toperacao\tnome\tnamespace\titem\tflags\n";
    for (const soap::InterfaceEntry &e : registry.interfaces()) {
        if (only.isEmpty() || e.name == only)
            writeInterface(out, e);
    }
    return 0;
}

int listTypes(const QString &unit, QTextStream &out, QTextStream &err)
{
    if (!unit.isEmpty() && !serviceUnitNames().contains(unit)) {
        err << "Unidade desconhecida: " << unit << '\n';
        return 1;
    }
    out << "#tipo\tunidade\ttipo\tnamespace\tnome\tnome-externo\titem\n";
    for (const soap::TypeEntry &t : soap::typeRegistry().types()) {
        if (unit.isEmpty() || t.unit == unit) {
            writeRecord(out, {"tipo", t.unit, kindName(t.kind), t.nameSpace, t.registeredName,
                              t.externalName, t.arrayItemName});
        }
    }
    return 0;
}

int listSummary(QTextStream &out)
{
    out << "#resumo\tunidade\tinterfaces\toperacoes\tmetodos\tparametros\ttipos\n";
    for (const QString &unit : serviceUnitNames()) {
        qsizetype interfaces = 0, operations = 0, methods = 0, parameters = 0, types = 0;
        for (const soap::InterfaceEntry &e : soap::interfaceRegistry().interfaces()) {
            if (e.unit != unit)
                continue;
            ++interfaces;
            operations += e.operations.size();
            methods += e.methods.size();
            parameters += e.parameters.size();
        }
        for (const soap::TypeEntry &t : soap::typeRegistry().types())
            types += t.unit == unit ? 1 : 0;
        writeRecord(out, {"resumo", unit, QString::number(interfaces), QString::number(operations),
                          QString::number(methods), QString::number(parameters),
                          QString::number(types)});
    }
    return 0;
}

} // namespace

int cmdServicos(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(QStringLiteral("velor servicos [--interface NOME | --tipos [--unidade NOME] | --resumo]"));
    cl.addOption(QStringLiteral("interface"), QStringLiteral("NOME"), QStringLiteral("só a interface NOME"));
    cl.addFlag(QStringLiteral("tipos"), QStringLiteral("lista os tipos de dados registrados"));
    cl.addOption(QStringLiteral("unidade"), QStringLiteral("NOME"), QStringLiteral("com --tipos: só os da unidade NOME"));
    cl.addFlag(QStringLiteral("resumo"), QStringLiteral("uma linha de totais por unidade"));
    if (const int rc = cl.parse(args, out, err); rc >= 0)
        return rc;
    const bool types = cl.isSet(QStringLiteral("tipos")), summary = cl.isSet(QStringLiteral("resumo"));
    if (int(types) + int(summary) + int(cl.isSet(QStringLiteral("interface"))) > 1
        || (cl.isSet(QStringLiteral("unidade")) && !types))
        return cl.usageError(QStringLiteral("escolha uma só listagem"), err);

    registerServiceContracts();
    if (summary)
        return listSummary(out);
    if (types)
        return listTypes(cl.value(QStringLiteral("unidade")), out, err);
    return listInterfaces(cl.value(QStringLiteral("interface")), out, err);
}
