/*
 * Keeps one process-wide localizer pointer and looks the suite's texts up through it, falling back
 * to the built-in UTF-8 value.
 */
#include "CxGridTexts.h"

#include "lang/Localizer.h"

namespace grid {

namespace {
const lang::Localizer* g_localizer = nullptr;
}

void setSuiteLocalizer(const lang::Localizer* localizer)
{
    g_localizer = localizer;
}

const lang::Localizer* suiteLocalizer()
{
    return g_localizer;
}

QString suiteText(const char* name, const char* builtIn)
{
    const QString fallback = QString::fromUtf8(builtIn);
    // Without a localizer, or with an inactive one, the built-in text is returned and no lookup is
    // made.
    if (!g_localizer || !g_localizer->active())
        return fallback;
    return g_localizer->text(QString::fromLatin1(name), fallback);
}

} // namespace grid
