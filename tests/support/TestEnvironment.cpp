#include "TestEnvironment.h"

#include <QDir>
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
}
