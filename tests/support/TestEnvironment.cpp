#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

void setupTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("VELOR_TEST_OUT"))
        qputenv("VELOR_TEST_OUT", VELOR_TEST_OUT_DIR);
    if (qEnvironmentVariableIsEmpty("VELOR_TEST_DATA"))
        qputenv("VELOR_TEST_DATA", VELOR_TEST_DATA_DIR);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QDir().mkpath(qEnvironmentVariable("VELOR_TEST_OUT"));
    // The programs' settings live in the test output, never in the user's
    // or the machine's settings folders (the programs run by the tests
    // inherit this).
    const QDir out(qEnvironmentVariable("VELOR_TEST_OUT"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(out.filePath(QStringLiteral("xdg-config"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(out.filePath(QStringLiteral("xdg-config-system"))));
}
