#pragma once

#include "TestLocations.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace vosk::testing {

// This build installed with `cmake --install` into a prefix of the test
// run's own, once per run: the program, its resources and its desktop files.
class InstalledApplication {
public:
    static const InstalledApplication& shared()
    {
        static const InstalledApplication installed;
        return installed;
    }

    // Why the installation failed; empty when it worked.
    const QString& failure() const { return m_failure; }
    QString filePath(const QString& relativePath) const { return QDir(m_prefix.path()).filePath(relativePath); }

private:
    InstalledApplication()
    {
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(TARNWICK_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(TARNWICK_BUILD_FOLDER), QStringLiteral("--prefix"), m_prefix.path()});
        // Only a guard against a hang.
        if (!install.waitForFinished(300000) || install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0)
            m_failure = QStringLiteral("cmake --install failed: ") + QString::fromUtf8(install.readAll());
    }

    QTemporaryDir m_prefix;
    QString m_failure;
};

} // namespace vosk::testing
