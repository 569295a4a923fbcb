#pragma once

namespace lang {

// Puts Qt's own texts (file dialogs, message-box buttons, the command-line
// parser's help and errors) in the language of the switcher: 1 Brazilian
// Portuguese, 2 Spanish, 3 English; any other number keeps Portuguese, the
// designed language. Qt's catalogues come from QLibraryInfo's translations
// folder (Debian: qt6-translations-l10n). Needs a QCoreApplication; calling
// it again replaces the catalogue installed before. Returns false when the
// language's catalogue is missing, and Qt then speaks English.
bool useQtTranslations(int language);

}  // namespace lang
