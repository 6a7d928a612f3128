#include "Support/ProgramTemporaryFolder.h"
#include "Support/TemporaryFoldersLeft.h"

#include "PrivateRuntimeFolder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <iostream>

// The service runs its coroutines on a core application's event loop; so do its tests.
int main(int argc, char** argv)
{
    const testsupport::PrivateRuntimeFolder runtime;
    QCoreApplication application(argc, argv);
    // The process id in every default temporary folder's name tells this
    // process's leftovers from those of the shards running beside it; a short
    // name, since device folders inside hold sockets whose paths are bounded.
    QCoreApplication::setApplicationName(QStringLiteral("TarnwickSim-%1").arg(QCoreApplication::applicationPid()));
    ::testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    simtest::ProgramTemporaryFolder::remove();
    const QStringList left = simtest::temporaryFoldersLeftByThisProgram();
    if (!left.isEmpty()) {
        std::cerr << "Temporary folders left in " << qPrintable(QDir::tempPath()) << ": " << qPrintable(left.join(QStringLiteral(", ")))
                  << "\n";
        status = 1;
    }
    return status;
}
