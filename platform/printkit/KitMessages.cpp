/*
 * Turns the kit's error codes and spooler problems into the Portuguese text shown to the user.
 * kitMessage fills in a position or a detail only for the errors whose text has room for one.
 * spoolerMessage builds one sentence that names the queue and the command or web page that
 * resolves the problem. It then adds a full stop and appends the spooler's own detail when there
 * is any.
 */
#include "KitMessages.h"

namespace printkit {

QString kitMessage(KitError error, int line, int column, const QString& detail)
{
    // The "Erro #" numbers in the text match the enum's values; a position or detail passed with
    // any other error is ignored.
    switch (error) {
    case KitError::AlreadyOpen:
        return QStringLiteral(u"Erro #01 - (ABRIR) Relatório já foi aberto...");
    case KitError::CloseWithoutJob:
        return QStringLiteral(u"Erro #02 - (FECHAR) Relatório não foi aberto...");
    case KitError::NewPageWithoutJob:
        return QStringLiteral(u"Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...");
    case KitError::PrintWithoutJob:
        return QStringLiteral(u"Erro #06 - (IMP/IMPF) Relatório não foi aberto...");
    case KitError::InvalidPosition:
        return QStringLiteral(u"Erro #09 - (POSIÇÃO INVÁLIDA) Linha %1, Coluna %2").arg(line).arg(column);
    case KitError::OutputFailed:
        return QStringLiteral(u"Não foi possível imprimir o relatório: %1").arg(detail);
    case KitError::SettingsNotSaved:
        return QStringLiteral(u"Não foi possível guardar a configuração de impressão: %1").arg(detail);
    }
    // This is reached only for a value outside the enum, which gives an empty message.
    return {};
}

QString spoolerMessage(SpoolerProblem problem, const QString& queue, const QString& queuePage, const QString& detail)
{
    QString what;
    // Each case fills only its own placeholders: the queue page appears only in Stopped,
    // NotAccepting, Refused and Unanswered.
    switch (problem) {
    case SpoolerProblem::NotRunning:
        what = QStringLiteral(u"O serviço de impressão (CUPS) não está em execução: inicie-o "
                              u"(sudo systemctl start cups) e tente de novo");
        break;
    case SpoolerProblem::NoDefault:
        what = QStringLiteral(u"Não há fila de impressão padrão: escolha uma fila ou defina a padrão com "
                              u"lpoptions -d FILA");
        break;
    case SpoolerProblem::Missing:
        // %1 appears twice, and arg fills both places with the queue name.
        what = QStringLiteral(u"A fila de impressão \"%1\" não existe: veja as filas com velor impressoras ou "
                              u"crie-a com velor impressoras --criar %1 --dispositivo URI")
                   .arg(queue);
        break;
    case SpoolerProblem::Stopped:
        what = QStringLiteral(u"A fila de impressão \"%1\" está parada: retome-a em %2 ou com cupsenable %1")
                   .arg(queue, queuePage);
        break;
    case SpoolerProblem::NotAccepting:
        what = QStringLiteral(u"A fila de impressão \"%1\" não aceita trabalhos: libere-a em %2 ou com "
                              u"cupsaccept %1")
                   .arg(queue, queuePage);
        break;
    case SpoolerProblem::Refused:
        what = QStringLiteral(u"A fila de impressão \"%1\" recusou o trabalho: veja o estado dela em %2 e "
                              u"imprima de novo")
                   .arg(queue, queuePage);
        break;
    case SpoolerProblem::Interrupted:
        what = QStringLiteral(u"O envio à fila de impressão \"%1\" foi interrompido e nada foi impresso: confira o "
                              u"serviço de impressão e imprima de novo")
                   .arg(queue);
        break;
    case SpoolerProblem::Unanswered:
        what = QStringLiteral(u"O serviço de impressão (CUPS) recusou o pedido sobre a fila \"%1\": confira a fila "
                              u"em %2")
                   .arg(queue, queuePage);
        break;
    }
    // The full stop is added here rather than in each text, so it comes before the detail: "... de
    // novo. Detalhe do CUPS: ...".
    what += u'.';
    // A detail made only of whitespace adds nothing; otherwise it is trimmed before it is quoted.
    if (!detail.trimmed().isEmpty())
        what += QStringLiteral(u" Detalhe do CUPS: %1").arg(detail.trimmed());
    return what;
}

}  // namespace printkit
