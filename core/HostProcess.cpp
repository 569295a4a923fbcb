/*
 * Finds the folder of the running executable: Qt's application path when an application object
 * exists, otherwise the process's module path on Windows or the resolved /proc/self/exe link
 * elsewhere.
 */
#include "HostProcess.h"

#include <QCoreApplication>
#include <QFileInfo>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace core {

QString hostExecutableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
#if defined(Q_OS_WIN)
    wchar_t buf[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    return QFileInfo(QString::fromWCharArray(buf, int(n))).absolutePath();
#else
    // section(u'/', 0, -2) drops the last component: "/opt/app/bin/host" becomes "/opt/app/bin".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
#endif
}

} // namespace core
