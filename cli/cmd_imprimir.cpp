#include "CommandDatabase.h"
#include "CommandLine.h"
#include "GraphicalCommands.h"

#include "FormularioFrete.h"
#include "HeadlessFreightScreen.h"
#include "U_Impressao_Frete_CTRC_Tombelha.h"
#include "U_Impressao_Frete_CTRC_Varzelo.h"

#include "db/dataset/Database.h"
#include "db/engine/DatabaseError.h"
#include "db/dataset/Query.h"
#include "db/dataset/Session.h"
#include "embedded/EmbeddedDatabase.h"
#include "fileio/ReplacingFile.h"
#include "printkit/FormAlignment.h"
#include "printkit/PdfExport.h"
#include "printkit/SpoolerSink.h"
#include "printkit/TextDump.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <optional>


namespace {

struct Output {
    enum Kind { Texto, Escp, Pdf, Fila } kind = Texto;
    QString path;  // the file, or the queue's name
};

// Exit code of a run that the printer queue did not take.
constexpr int exitSpooler = 3;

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

// Writes the aligned document (or sends it) to the output. The warnings of
// the alignment go to err. Returns the exit code.
int deliver(printkit::TRDprint& kit, const printkit::Document& document, const Output& output, QTextStream& out,
            QTextStream& err)
{
    const QString queue = output.kind == Output::Fila ? output.path : QString();
    const printkit::AlignedDocument aligned = printkit::alignDocument(document, kit.alinhamento(queue));
    for (const QString& warning : aligned.warnings)
        err << "aviso: " << warning << "\n";
    QString error;
    switch (output.kind) {
    case Output::Fila:
    case Output::Escp:
        if (!kit.imprimirNaFila(document, queue, &error)) {
            err << printkit::kitMessage(printkit::KitError::OutputFailed, 0, 0, error) << "\n";
            return output.kind == Output::Fila ? exitSpooler : 1;
        }
        break;
    case Output::Texto:
        if (output.path == QLatin1String("-")) {
            out << printkit::textDump(aligned.document);
            err << aligned.document.pages.size() << QStringLiteral(u" página(s) na saída padrão\n");
            return 0;
        }
        if (!writeText(output.path, printkit::textDump(aligned.document), &error)) {
            err << error << "\n";
            return 1;
        }
        break;
    case Output::Pdf:
        if (!printkit::writePdf(aligned.document, output.path, &error)) {
            err << error << "\n";
            return 1;
        }
        break;
    }
    if (output.kind == Output::Fila)
        out << kit.sentMessage.arg(aligned.document.pages.size()).arg(output.path) << "\n";
    else
        out << aligned.document.pages.size() << QStringLiteral(u" página(s) em ") << output.path << "\n";
    return 0;
}

}  // namespace

// velor imprimir --db DIR --layout varzelo|tombelha --ctrc N[,N...]
//                (--texto FILE | --escp FILE | --pdf FILE | --impressora FILA)
//                [--empresa E] [--usuario U] [--deslocamento LINHAS,COLUNAS]
// velor imprimir --layout varzelo|tombelha --teste (saídas e deslocamento como acima)
// Prints freight documents by number, in the order given, with the library's
// print run on a screen without widgets and without the preview: the printer
// stream goes to the ESC/P file or, as one raw job, to the spooler queue, or
// the pages to a text picture (one line per form line, pages separated by a
// form feed line) or a PDF. The company is the one that holds the numbers;
// --empresa chooses when several do. --teste prints the layout's alignment
// test page instead of documents.
// A queue prints with the form alignment kept for it and the layout; with
// --deslocamento it prints with that offset, kept for them once the queue
// took the job. The files show the
// layout as it stands, or moved by --deslocamento (kept nowhere). Exit codes:
// 0 done, 1 failure, 2 wrong use, 3 the queue did not take the job (none is
// left behind).
int cmdImprimir(const QStringList& args, QTextStream& out, QTextStream& err)
{
    CommandLine cl(QStringLiteral("velor imprimir --layout varzelo|tombelha (--db PASTA --ctrc N[,N...] | --teste) "
                                  "[--empresa E] [--usuario U] "
                                  "(--texto ARQ | --escp ARQ | --pdf ARQ | --impressora FILA) "
                                  "[--deslocamento LINHAS,COLUNAS]"));
    cl.addOption(QStringLiteral("db"), QStringLiteral("PASTA|URI"),
                 QStringLiteral("pasta do banco de dados, ou postgresql://usuario@servidor:porta/banco"));
    cl.addOption(QStringLiteral("layout"), QStringLiteral("varzelo|tombelha"), QStringLiteral("layout do formulário"));
    cl.addOption(QStringLiteral("ctrc"), QStringLiteral("N[,N...]"),
                 QStringLiteral("números dos conhecimentos, na ordem de impressão"));
    cl.addFlag(QStringLiteral("teste"), QStringLiteral("imprime a página de teste de alinhamento do layout"));
    cl.addOption(QStringLiteral("empresa"), QStringLiteral("E"),
                 QStringLiteral("empresa dos conhecimentos, quando os números existem em mais de uma"));
    cl.addOption(QStringLiteral("usuario"), QStringLiteral("U"),
                 QStringLiteral("usuário do banco (senão VELOR_DB_USER, senão VELOR)"));
    cl.addOption(QStringLiteral("texto"), QStringLiteral("ARQ"),
                 QStringLiteral("grava as páginas como texto (- para a saída padrão)"));
    cl.addOption(QStringLiteral("escp"), QStringLiteral("ARQ"), QStringLiteral("grava o fluxo ESC/P da impressora"));
    cl.addOption(QStringLiteral("pdf"), QStringLiteral("ARQ"), QStringLiteral("grava as páginas em PDF"));
    cl.addOption(QStringLiteral("impressora"), QStringLiteral("FILA"),
                 QStringLiteral(u"envia à fila de impressão FILA (o mesmo fluxo de --escp, alinhado para a fila)"));
    cl.addOption(QStringLiteral("deslocamento"), QStringLiteral("LINHAS,COLUNAS"),
                 QStringLiteral(u"desloca o formulário; com --impressora fica guardado para a fila e o layout"));
    if (const int rc = cl.parse(args, out, err); rc >= 0)
        return rc;
    const QString folder = cl.value(QStringLiteral("db"));
    const QString layout = cl.value(QStringLiteral("layout")).toLower();
    const QString company = cl.value(QStringLiteral("empresa"));
    const QString user = cl.isSet(QStringLiteral("usuario")) ? cl.value(QStringLiteral("usuario"))
                                                             : qEnvironmentVariable("VELOR_DB_USER", "VELOR");
    const bool testPage = cl.isSet(QStringLiteral("teste"));
    QList<long long> numbers;
    std::vector<Output> outputs;
    for (const auto& [option, kind] : {std::pair{"texto", Output::Texto}, std::pair{"escp", Output::Escp},
                                       std::pair{"pdf", Output::Pdf}, std::pair{"impressora", Output::Fila}})
        if (cl.isSet(QLatin1String(option)))
            outputs.push_back({kind, cl.value(QLatin1String(option))});
    const LayoutFormulario* form = FormularioPorNome(layout);
    if (!form)
        return cl.usageError(QStringLiteral("informe o layout: --layout varzelo ou --layout tombelha"), err);
    if (testPage && (cl.isSet(QStringLiteral("ctrc")) || cl.isSet(QStringLiteral("db"))))
        return cl.usageError(QStringLiteral(u"--teste não usa banco nem conhecimentos"), err);
    if (!testPage && folder.isEmpty())
        return cl.usageError(QStringLiteral("informe a pasta do banco com --db PASTA"), err);
    if (!testPage && !parseNumbers(cl.value(QStringLiteral("ctrc")), &numbers))
        return cl.usageError(QStringLiteral("informe os números dos conhecimentos com --ctrc N[,N...]"), err);
    if (outputs.size() != 1 || outputs[0].path.isEmpty())
        return cl.usageError(QStringLiteral(u"informe uma saída: --texto, --escp, --pdf ou --impressora"), err);
    if (outputs[0].path == QLatin1String("-") && outputs[0].kind != Output::Texto)
        return cl.usageError(QStringLiteral("só o texto pode ir para a saída padrão (-)"), err);
    std::optional<printkit::FormAlignment> offset;
    if (cl.isSet(QStringLiteral("deslocamento"))) {
        printkit::FormAlignment a;
        if (!printkit::parseOffset(cl.value(QStringLiteral("deslocamento")), &a))
            return cl.usageError(
                QStringLiteral(u"--deslocamento pede LINHAS,COLUNAS: dois números inteiros de -%1 a %1")
                    .arg(printkit::maxAlignmentOffset),
                err);
        offset = a;
    }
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

    // The component's output: the queue or the ESC/P file; the text and the
    // PDF are drawn from the document, so the printer stream goes nowhere.
    // An offset given for a queue is kept for it only once the queue took the job.
    std::optional<printkit::FormAlignment> toKeep;
    auto prepare = [&](printkit::TRDprint& kit) {
        PrepararComponente(kit, *form);
        kit.OpcoesPreview.Preview = false;
        kit.printToFile.clear();
        kit.printerName.clear();
        if (output.kind == Output::Fila) {
            kit.printerName = output.path;
            if (offset) {
                printkit::FormAlignment kept = kit.alignmentStore().alignment(output.path, kit.layoutKey());
                kept.lines = offset->lines;
                kept.columns = offset->columns;
                kit.alignmentOverride = kept;
                toKeep = kept;
            }
        } else {
            kit.alignmentOverride = offset.value_or(printkit::FormAlignment());
            if (output.kind == Output::Escp)
                kit.printToFile = output.path;
        }
    };
    auto finish = [&](const printkit::TRDprint& kit, int rc) {
        QString error;
        if (rc == 0 && toKeep && !kit.alignmentStore().setAlignment(output.path, kit.layoutKey(), *toKeep, &error)) {
            err << error << "\n";
            return 1;
        }
        return rc;
    };

    if (testPage) {
        printkit::TRDprint kit;
        prepare(kit);
        kit.sentMessage = printkit::TRDprint().sentMessage;  // a page, not a document
        return finish(kit, deliver(kit, PaginaTesteFormulario(*form), output, out, err));
    }

    try {
        CommandDatabase database(folder, user);

        host::HeadlessFreightScreen screen;
        // The numbers' company must be one the login may see, as on the host's list.
        if (!company.isEmpty())
            database.requireCompany(company.toDouble());
        // Companies the login may not see hold none of the numbers, as far as
        // it is told.
        screen.filtrarPorNumeros(numbers, company.isEmpty() ? QVariant() : QVariant(company.toDouble()),
                                 [&](long long code) {
                                     try {
                                         database.requireCompany(double(code));
                                         return true;
                                     } catch (const db::DatabaseError&) {
                                         throw;  // a failed check is no refusal
                                     } catch (const std::runtime_error&) {
                                         return false;
                                     }
                                 });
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
        prepare(kit);
        // The run only places the pages: they go out below, once.
        QTemporaryDir scratch;
        if (!scratch.isValid()) {
            err << "não foi possível criar uma pasta temporária\n";
            return 1;
        }
        const QString realFile = kit.printToFile;
        const QString realQueue = kit.printerName;
        kit.printToFile = scratch.filePath("job.prn");
        bool kitFailed = false;
        kit.OnErro = [&](int number, const QString& message) {
            err << message << "\n";
            if (number != 9)
                kitFailed = true;
        };

        TF_Fretes_CTRC* tela = &screen;
        if (form == &FormularioVarzelo())
            Impressao_Frete_CTRC_Varzelo(&tela);
        else
            Impressao_Frete_CTRC_Tombelha(&tela);
        if (kitFailed)
            return 1;
        kit.printToFile = realFile;
        kit.printerName = realQueue;
        return finish(kit, deliver(kit, kit.documento(), output, out, err));
    } catch (const std::exception&) {
        return reportFailure(err);
    }
}
