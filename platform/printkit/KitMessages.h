#pragma once

// The messages of the print kit, word for word.

#include <QString>

namespace printkit {

enum class KitError {
    AlreadyOpen = 1,       // Abrir while a job is open
    CloseWithoutJob = 2,   // Fechar without a job
    NewPageWithoutJob = 4, // NovaPagina without a job
    PrintWithoutJob = 6,   // ImpF / ImpDireita without a job
    InvalidPosition = 9,   // a text outside the page; goes to the error event only
    OutputFailed = 100,    // the job could not reach the printer (the kit's own)
    SettingsNotSaved = 101, // the printer choice or alignment could not be kept (the kit's own)
};

// The message of an error. `line`, `column` fill the invalid-position message;
// `detail` the output failure.
QString kitMessage(KitError error, int line = 0, int column = 0, const QString& detail = {});

}  // namespace printkit
