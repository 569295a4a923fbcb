#pragma once

// Accented text to plain ASCII for printers without a known code page.

#include <QByteArray>
#include <QString>

namespace printkit {

// Each character to ASCII: accented letters lose their accent ("ã" -> "a",
// "Ç" -> "C"), ordinal signs become letters ("º" -> "o", "ª" -> "a"), a few
// typographic signs their ASCII look-alike; control characters become a blank
// so that a text can never carry printer commands; anything else becomes "?".
QByteArray transliterate(const QString& text);

}  // namespace printkit
