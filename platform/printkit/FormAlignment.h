#pragma once

// Form alignment: how far a printer's forms sit from where the layout puts
// its texts, kept per printer queue and layout in an INI settings file.
// Applying it is a pure function; the store reads and writes the file.

#include "PageModel.h"
#include "fileio/IniFile.h"

#include <QString>
#include <QStringList>

namespace printkit {

struct FormAlignment {
    int lines = 0;       // vertical offset, positive moves down
    int columns = 0;     // horizontal offset in default-pitch columns, positive moves right
    int formLength = 0;  // lines per form; 0 keeps the layout's

    bool isNull() const { return lines == 0 && columns == 0 && formLength == 0; }
    bool operator==(const FormAlignment&) const = default;
};

// Limits the settings and the dialogs accept.
constexpr int maxAlignmentOffset = 99;
constexpr int maxFormLength = 999;

struct AlignedDocument {
    Document document;
    QStringList warnings;  // one Portuguese line per text clipped or left out
};

// The document with every text moved by the offset and the form length
// applied. Nothing moves before line 1 or column 1: a text pushed left of
// column 1 loses the characters that would stand there (its rest starts at
// column 1), and a text pushed above line 1, below the form's last line or
// past its last column is left out; each such text gives a warning.
AlignedDocument alignDocument(const Document& document, const FormAlignment& alignment);

// Parses "LINHAS,COLUNAS" (each an integer, sign allowed, within
// maxAlignmentOffset). False on anything else.
bool parseOffset(const QString& text, FormAlignment* alignment);

// The alignments and the last queue chosen per layout, in INI settings
// files (groups [Alinhamento] and [Impressao]): each value is read from the
// first file of the read order that holds it, and changes go to the
// writable file, line by line, keeping its other lines and comments. No
// writable file keeps nothing: writes fail. An alignment held by a file read
// before the writable one is fixed there: changing it fails and says where.
class AlignmentStore {
public:
    explicit AlignmentStore(fileio::SettingsFiles files);
    // One file, read and written.
    explicit AlignmentStore(const QString& path);

    // Zero offsets when nothing is kept for the pair.
    FormAlignment alignment(const QString& queue, const QString& layout) const;
    // False, with the reason in *error, when the file cannot be written.
    bool setAlignment(const QString& queue, const QString& layout, const FormAlignment& alignment,
                      QString* error);

    // The queue last chosen for the layout; empty when none.
    QString lastQueue(const QString& layout) const;
    bool setLastQueue(const QString& layout, const QString& queue, QString* error);

private:
    fileio::SettingsFiles m_files;
};

}  // namespace printkit
