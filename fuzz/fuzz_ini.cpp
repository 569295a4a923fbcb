// libFuzzer target: the INI reader of the grid suite's translations.
#include "lang/Localizer.h"

#include <cstddef>
#include <cstdint>

// Loads the input as INI translation data. It then selects every language index from -1 through
// the language count, both ends out of range, activates the localizer, and looks up one key with a
// default.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lang::Localizer localizer;
    localizer.loadFromData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList languages = localizer.languages();
    for (int i = -1; i <= int(languages.size()); ++i) {
        localizer.setLanguageIndex(i);
        localizer.setActive(true);
        localizer.text(QStringLiteral("cxSGridNone"), QStringLiteral("<nenhum>"));
    }
    return 0;
}
