/*
 * Implements the printer-queue subcommand: it declares three options, parses them, and then either
 * creates a raw spooler queue through createQueue or lists the existing queues. createQueue checks
 * that a device was given and validates the name and URI with printkit helpers. It then turns each
 * QueueSetupResult into a message and an exit code. The listing asks printkit for the queues and
 * prints one line per queue with its default mark and state. Options are read only after parse has
 * run, and a non-negative parse result ends the command at once.
 */
#include "CommandLine.h"
#include "GraphicalCommands.h"

#include "printkit/QueueSetup.h"
#include "printkit/SpoolerSink.h"

namespace {

// velor impressoras --criar FILA --dispositivo URI [--padrao]
int createQueue(const CommandLine& cl, QTextStream& out, QTextStream& err)
{
    const QString name = cl.value(QStringLiteral("criar"));
    const QString uri = cl.value(QStringLiteral("dispositivo"));
    const bool makeDefault = cl.isSet(QStringLiteral("padrao"));
    // Checked before the name and URI are validated, so a missing --dispositivo gets its own
    // message instead of whatever deviceUriProblem says about an empty value.
    if (!cl.isSet(QStringLiteral("dispositivo")))
        return cl.usageError(QStringLiteral(u"--criar pede o dispositivo: --dispositivo URI"), err);
    // An empty problem string means the name passed; any text is shown as a usage error and its
    // exit code is returned.
    if (const QString problem = printkit::queueNameProblem(name); !problem.isEmpty())
        return cl.usageError(problem, err);
    if (const QString problem = printkit::deviceUriProblem(uri); !problem.isEmpty())
        return cl.usageError(problem, err);
    QString detail;
    // createRawQueue fills detail, which is quoted in the NotPermitted message and in the shared
    // failure message below.
    switch (printkit::createRawQueue(name, uri, makeDefault, &detail)) {
    case printkit::QueueSetupResult::Created:
        // %3 stays empty unless --padrao was set.
        out << QStringLiteral(u"fila %1 criada para %2, sem driver (o fluxo ESC/P vai à impressora como está)%3\n")
                   .arg(name, uri, makeDefault ? QStringLiteral(u"; é a fila padrão") : QString());
        return 0;
    case printkit::QueueSetupResult::Exists:
        // Exists returns 1 and changes nothing, and the message gives the lpadmin -x line that
        // removes the old queue.
        err << QStringLiteral(u"a fila %1 já existe e ficou como estava: escolha outro nome ou remova-a antes com "
                              u"sudo lpadmin -x %1\n")
                   .arg(name);
        return 1;
    case printkit::QueueSetupResult::NotPermitted:
        err << QStringLiteral(u"O serviço de impressão (CUPS) não deu a este usuário o direito de criar filas. Um "
                              u"administrador cria a mesma fila com:\n  %1\nDetalhe do CUPS: %2\n")
                   .arg(printkit::lpadminCommand(name, uri, makeDefault), detail);
        return 1;
    case printkit::QueueSetupResult::Failed:
        // Failed falls through to the shared message after the switch, and so does any result
        // value no case names.
        break;
    }
    err << QStringLiteral(u"A fila %1 não foi criada: confira se o serviço de impressão (CUPS) está em execução "
                          u"(sudo systemctl start cups). Detalhe do CUPS: %2\n")
               .arg(name, detail);
    return 1;
}

}  // namespace

// velor impressoras [--criar FILA --dispositivo URI [--padrao]]
// Without options, lists the spooler's printer queues, one a line: the
// name, " (padrão)" for the default queue, a tab and the state. With
// --criar, creates a raw queue (no driver) for a dot-matrix printer, or says
// which lpadmin line an administrator runs when the user may not. Exit 1
// when the spooler cannot be asked or refuses, 2 on wrong use.
int cmdImpressoras(const QStringList& args, QTextStream& out, QTextStream& err)
{
    CommandLine cl(QStringLiteral("velor impressoras [--criar FILA --dispositivo URI [--padrao]]"));
    cl.addOption(QStringLiteral("criar"), QStringLiteral("FILA"),
                 QStringLiteral(u"cria uma fila sem driver para uma impressora matricial"));
    cl.addOption(QStringLiteral("dispositivo"), QStringLiteral("URI"),
                 QStringLiteral(u"onde a impressora está: usb://MARCA/MODELO, socket://ENDEREÇO:9100, "
                                u"parallel:/dev/lp0, serial:/dev/ttyS0 ou lpd://ENDEREÇO/FILA"));
    cl.addFlag(QStringLiteral("padrao"), QStringLiteral(u"torna a fila criada a padrão do sistema"));
    // A non-negative value is the exit code to return at once; a negative one means the options
    // were read and the command goes on.
    if (const int rc = cl.parse(args, out, err); rc >= 0)
        return rc;
    if (cl.isSet(QStringLiteral("criar")))
        return createQueue(cl, out, err);
    // Without --criar these two options have no effect, so they are refused as wrong use rather
    // than silently ignored.
    if (cl.isSet(QStringLiteral("dispositivo")) || cl.isSet(QStringLiteral("padrao")))
        return cl.usageError(QStringLiteral(u"--dispositivo e --padrao só valem com --criar FILA"), err);

    std::vector<printkit::PrinterQueue> queues;
    QString error;
    // On failure the spooler's text in error is printed as it is, and the command exits 1.
    if (!printkit::listPrinterQueues(&queues, &error)) {
        err << error << "\n";
        return 1;
    }
    // An empty list still exits 0, after suggesting the create command.
    if (queues.empty())
        out << QStringLiteral(u"nenhuma fila de impressão; crie a de uma impressora matricial com "
                              u"velor impressoras --criar FILA --dispositivo URI\n");
    for (const printkit::PrinterQueue& q : queues) {
        // A queue line can read, for example, "matricial (padrão)<tab>parada, não aceita trabalhos
        // (mensagem)".
        QString state = q.stopped ? QStringLiteral("parada") : QStringLiteral("pronta");
        if (!q.accepting)
            state += QStringLiteral(u", não aceita trabalhos");
        if (!q.stateMessage.isEmpty())
            state += QStringLiteral(" (%1)").arg(q.stateMessage);
        out << q.name << (q.isDefault ? QStringLiteral(u" (padrão)") : QString()) << "\t" << state << "\n";
    }
    return 0;
}
