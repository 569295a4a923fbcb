#include "CommandDatabase.h"
#include "CommandLine.h"
#include "Commands.h"

#include "HeadlessFreightScreen.h"
#include "U_Impressao_Frete_CTRC_Tombelha.h"
#include "U_Impressao_Frete_CTRC_Varzelo.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "embedded/EmbeddedDatabase.h"
#include "fileio/ReplacingFile.h"
#include "printkit/PdfExport.h"
#include "printkit/TextDump.h"

#include <QGuiApplication>
#include <QTemporaryDir>


namespace {

struct Output {
    enum Kind { Texto, Escp, Pdf } kind = Texto;
    QString path;
};

bool parseNumbers(const QString& text, QList<long long>* numbers)
{
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const long long n = part.trimmed().toLongLong(&ok);
        if (!ok || n < 0)
            return false;
        *numbers << n;
    }
    return !numbers->isEmpty();
}

bool writeText(const QString& path, const QString& text, QString* error)
{
    fileio::ReplacingFile file(path);
    if (!file.open() || !file.write(text.toUtf8()) || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace

// velor imprimir --db DIR --layout varzelo|tombelha --ctrc N[,N...]
//                (--texto FILE | --escp FILE | --pdf FILE) [--empresa E] [--usuario U]
// Prints freight documents by number, in the order given, with the library's
// print run on a screen without widgets and without the preview: the printer
// stream goes to the ESC/P file, or the pages to a text picture (one line per
// form line, pages separated by a form feed line) or a PDF. The company is the
// one that holds the numbers; --empresa chooses when several do.
int cmdImprimir(const QStringList& args, QTextStream& out, QTextStream& err)
{
    CommandLine cl(QStringLiteral("velor imprimir --db PASTA --layout varzelo|tombelha --ctrc N[,N...] "
                                  "[--empresa E] [--usuario U] (--texto ARQ | --escp ARQ | --pdf ARQ)"));
    cl.addOption(QStringLiteral("db"), QStringLiteral("PASTA"), QStringLiteral("pasta do banco de dados"));
    cl.addOption(QStringLiteral("layout"), QStringLiteral("varzelo|tombelha"), QStringLiteral("layout do formulário"));
    cl.addOption(QStringLiteral("ctrc"), QStringLiteral("N[,N...]"),
                 QStringLiteral("números dos conhecimentos, na ordem de impressão"));
    cl.addOption(QStringLiteral("empresa"), QStringLiteral("E"),
                 QStringLiteral("empresa dos conhecimentos, quando os números existem em mais de uma"));
    cl.addOption(QStringLiteral("usuario"), QStringLiteral("U"),
                 QStringLiteral("usuário do banco (senão VELOR_DB_USER, senão VELOR)"));
    cl.addOption(QStringLiteral("texto"), QStringLiteral("ARQ"),
                 QStringLiteral("grava as páginas como texto (- para a saída padrão)"));
    cl.addOption(QStringLiteral("escp"), QStringLiteral("ARQ"), QStringLiteral("grava o fluxo ESC/P da impressora"));
    cl.addOption(QStringLiteral("pdf"), QStringLiteral("ARQ"), QStringLiteral("grava as páginas em PDF"));
    if (const int rc = cl.parse(args, out, err); rc >= 0)
        return rc;
    const QString folder = cl.value(QStringLiteral("db"));
    const QString layout = cl.value(QStringLiteral("layout")).toLower();
    const QString company = cl.value(QStringLiteral("empresa"));
    const QString user = cl.isSet(QStringLiteral("usuario")) ? cl.value(QStringLiteral("usuario"))
                                                             : qEnvironmentVariable("VELOR_DB_USER", "VELOR");
    QList<long long> numbers;
    std::vector<Output> outputs;
    for (const auto& [option, kind] : {std::pair{"texto", Output::Texto}, std::pair{"escp", Output::Escp},
                                       std::pair{"pdf", Output::Pdf}})
        if (cl.isSet(QLatin1String(option)))
            outputs.push_back({kind, cl.value(QLatin1String(option))});
    if (folder.isEmpty())
        return cl.usageError(QStringLiteral("informe a pasta do banco com --db PASTA"), err);
    if (layout != QLatin1String("varzelo") && layout != QLatin1String("tombelha"))
        return cl.usageError(QStringLiteral("informe o layout: --layout varzelo ou --layout tombelha"), err);
    if (!parseNumbers(cl.value(QStringLiteral("ctrc")), &numbers))
        return cl.usageError(QStringLiteral("informe os números dos conhecimentos com --ctrc N[,N...]"), err);
    if (outputs.size() != 1 || outputs[0].path.isEmpty())
        return cl.usageError(QStringLiteral("informe um arquivo de saída: --texto, --escp ou --pdf"), err);
    if (outputs[0].path == QLatin1String("-") && outputs[0].kind != Output::Texto)
        return cl.usageError(QStringLiteral("só o texto pode ir para a saída padrão (-)"), err);
    bool companyOk = true;
    if (!company.isEmpty())
        company.toLongLong(&companyOk);
    if (!companyOk)
        return cl.usageError(QStringLiteral("--empresa pede o código numérico da empresa"), err);
    const Output output = outputs[0];
    if (output.kind == Output::Pdf && !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        err << "a saída em PDF precisa da aplicação gráfica (QGuiApplication)\n";
        return 1;
    }
    QTemporaryDir scratch;  // the printer stream nobody asked for
    if (output.kind != Output::Escp && !scratch.isValid()) {
        err << "não foi possível criar uma pasta temporária\n";
        return 1;
    }

    try {
        CommandDatabase database(folder, user);

        host::HeadlessFreightScreen screen;
        // The numbers' company must be one the login may see, as on the host's list.
        if (!company.isEmpty())
            database.requireCompany(company.toDouble());
        screen.filtrarPorNumeros(numbers, company.isEmpty() ? QVariant() : QVariant(company.toDouble()));
        if (company.isEmpty())
            database.requireCompany(screen.empresa.toDouble());
        screen.AtualizaFretes();
        const QList<long long> missing = screen.selecionarPorNumero(numbers);
        if (!missing.isEmpty()) {
            QStringList list;
            for (long long n : missing)
                list << QString::number(n);
            err << "conhecimento(s) não encontrado(s): " << list.join(", ") << "\n";
            return 1;
        }

        printkit::TRDprint& kit = screen.RDprint1();
        kit.OpcoesPreview.Preview = false;
        kit.printToFile = output.kind == Output::Escp ? output.path : scratch.filePath("job.prn");
        bool kitFailed = false;
        kit.OnErro = [&](int number, const QString& message) {
            err << message << "\n";
            if (number != 9)
                kitFailed = true;
        };

        TF_Fretes_CTRC* form = &screen;
        if (layout == QLatin1String("varzelo"))
            Impressao_Frete_CTRC_Varzelo(&form);
        else
            Impressao_Frete_CTRC_Tombelha(&form);
        if (kitFailed)
            return 1;

        const printkit::Document& document = kit.documento();
        QString error;
        if (output.kind == Output::Texto && output.path == QLatin1String("-")) {
            out << printkit::textDump(document);
            err << document.pages.size() << " página(s) na saída padrão\n";
            return 0;
        }
        if (output.kind == Output::Texto && !writeText(output.path, printkit::textDump(document), &error)) {
            err << error << "\n";
            return 1;
        }
        if (output.kind == Output::Pdf && !printkit::writePdf(document, output.path, &error)) {
            err << error << "\n";
            return 1;
        }
        out << document.pages.size() << " página(s) em " << output.path << "\n";
        return 0;
    } catch (const db::DatabaseError& e) {
        err << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
}
