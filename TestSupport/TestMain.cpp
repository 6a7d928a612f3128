#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Settings/UserDefaults.h"

// Every test binary of the library runs with an event loop available, since
// coroutines, sockets and timers need one. Many tests share one process, so
// settings go to a file of this run's own, never the person's real one.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir settingsFolder;
    if (qEnvironmentVariableIsEmpty(duzudevi::UserDefaults::pathVariable))
        qputenv(duzudevi::UserDefaults::pathVariable, settingsFolder.filePath("Tarnwick.json").toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
