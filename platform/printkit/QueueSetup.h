#pragma once

// Creating a raw printer queue on the system's print spooler, for a
// dot-matrix printer that takes the kit's ESC/P stream as it is.

#include <QString>
#include <QStringList>

namespace printkit {

// Why a queue name cannot be one (empty when it can): 1 to 127 of the
// letters, digits, '_', '-' and '.', not starting with '-' or '.'.
QString queueNameProblem(const QString& name);

// Why a device URI cannot reach a dot-matrix printer (empty when it can):
// usb://MARCA/MODELO..., socket://HOST[:PORTA], parallel:/dev/lpN,
// serial:/dev/ttyXN[?opções] or lpd://HOST/FILA; printable ASCII only.
QString deviceUriProblem(const QString& uri);

// The administrator's command that creates the same queue, words ready for
// a shell (the URI quoted).
QString lpadminCommand(const QString& name, const QString& uri, bool makeDefault);

enum class QueueSetupResult {
    Created,
    NotPermitted,  // the spooler refused the user the right to manage queues
    Exists,        // a queue of that name is there already; nothing changed
    Failed,
};

// Asks the spooler to create the queue `name`, accepting jobs and idle, raw
// (no driver), sending to `uri`; with `makeDefault`, it also becomes the
// default queue. Never prompts for a password. The spooler's own words go to
// *detail on anything but Created. Name and URI must have passed the checks
// above.
QueueSetupResult createRawQueue(const QString& name, const QString& uri, bool makeDefault, QString* detail);

}  // namespace printkit
