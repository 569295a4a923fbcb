/*
 * Checks the name and device URI given for a new spooler queue and builds the lpadmin command line
 * that creates it as a raw queue. Each check returns a user-facing Portuguese message, or an empty
 * string when the input is acceptable. lpadminCommand relies on both checks having passed, because
 * it quotes only the URI and inserts the name as it is.
 */
#include "QueueSetup.h"

#include <QRegularExpression>
#include <QUrl>

namespace printkit {

QString queueNameProblem(const QString& name)
{
    // The first character must be a letter, digit or underscore, followed by up to 126 characters
    // that may also be dots or hyphens, which gives at most 127 characters in total.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,126}$"));
    if (name.isEmpty())
        return QStringLiteral(u"informe o nome da fila");
    if (!valid.match(name).hasMatch())
        return QStringLiteral(u"o nome da fila \"%1\" não serve: use até 127 letras sem acento, algarismos, _, - e ., "
                              u"começando por letra, algarismo ou _")
            .arg(name);
    return {};
}

QString deviceUriProblem(const QString& uri)
{
    const QString usage = QStringLiteral(u"use usb://MARCA/MODELO, socket://ENDEREÇO:9100, parallel:/dev/lp0, "
                                         u"serial:/dev/ttyS0 ou lpd://ENDEREÇO/FILA");
    // Rejecting anything at or below space or at or above DEL before parsing leaves only printable
    // ASCII without spaces.
    for (const QChar ch : uri)
        if (ch.unicode() <= 0x20 || ch.unicode() >= 0x7F)
            return QStringLiteral(u"o dispositivo \"%1\" tem espaço, acento ou caractere de controle: %2")
                .arg(uri, usage);
    const QUrl url(uri, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || scheme.isEmpty())
        return QStringLiteral(u"o dispositivo \"%1\" não é um endereço: %2").arg(uri, usage);
    // These schemes need a host (for usb this is the brand) and must not carry user info.
    if (scheme == QLatin1String("usb") || scheme == QLatin1String("socket") || scheme == QLatin1String("lpd")) {
        if (url.host().isEmpty())
            return QStringLiteral(u"o dispositivo \"%1\" não diz %2: %3")
                .arg(uri, scheme == QLatin1String("usb") ? QStringLiteral("a marca") : QStringLiteral(u"o endereço"),
                     usage);
        if (!url.userInfo().isEmpty())
            return QStringLiteral(u"o dispositivo \"%1\" não pode levar usuário ou senha: %2").arg(uri, usage);
        return {};
    }
    if (scheme == QLatin1String("parallel") || scheme == QLatin1String("serial")) {
        // For example, parallel:/dev/lp0 has the path /dev/lp0 and no host, so it passes.
        if (!url.path().startsWith(QLatin1String("/dev/")) || !url.host().isEmpty())
            return QStringLiteral(u"o dispositivo \"%1\" deve nomear a porta em /dev: %2").arg(uri, usage);
        return {};
    }
    return QStringLiteral(u"o dispositivo \"%1\" não é de uma impressora matricial: %2").arg(uri, usage);
}

QString lpadminCommand(const QString& name, const QString& uri, bool makeDefault)
{
    // Both passed the checks: the name has no shell character and the URI
    // only printable ASCII, which single quotes hold except a quote itself.
    QString quoted = uri;
    // Each quote becomes close-quote, escaped quote, reopen, so a'b is emitted as 'a'\''b'.
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    QString line = QStringLiteral("sudo lpadmin -p %1 -E -v '%2' -m raw").arg(name, quoted);
    // -d does not combine with the options that create a queue.
    if (makeDefault)
        line += QStringLiteral(" && sudo lpadmin -d %1").arg(name);
    return line;
}

}  // namespace printkit
