#include "KitMessages.h"

namespace printkit {

QString kitMessage(KitError error, int line, int column, const QString& detail)
{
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
    return {};
}

}  // namespace printkit
