#pragma once

#include "Core/Shell/CommandSandbox.h"
#include "Support/SandboxTestRun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace shelltests {

// A fixture folder that every user reaches. By default outside the
// temporary roots (/tmp is always writable in the sandbox), so that writes
// outside the chat's folders can be refused.
class SandboxFixtureFolder {
public:
    static inline const QString outsideTemporaryRoots = QStringLiteral("/var/tmp/tarnwick-sandbox-test-XXXXXX");
    // In /tmp, where host processes keep sockets and a command may write.
    static inline const QString inTmp = QStringLiteral("/tmp/tarnwick-sandbox-test-XXXXXX");

    explicit SandboxFixtureFolder(const QString& pattern = outsideTemporaryRoots);

    const QString& path() const { return m_path; }
    QString filePath(const QString& relativePath) const { return m_path + QLatin1Char('/') + relativePath; }
    QString writeFile(const QString& relativePath, const QByteArray& contents) const;
    QString makeFolder(const QString& relativePath) const;
    QByteArray readFile(const QString& relativePath) const;
    bool exists(const QString& relativePath) const;

private:
    QTemporaryDir m_folder;
    QString m_path;
};

// The sandbox tests run once as the test's own user and once, when that is
// root, as "nobody".
class SandboxUserTest : public ::testing::TestWithParam<SandboxUser> {
protected:
    void SetUp() override;

    // The script under bash in the sandbox, with the fixture's "project"
    // folder as the chat's folder when none is given, and the test's own
    // record of where the roots led.
    vosk::ShellSessions::SandboxRequest request(const QString& script, bool networkAllowed,
                                                QStringList chatFolders = {}, QStringList appFolders = {}) const;
    vosk::ShellSessions::SandboxedCommand prepare(const QString& script, bool networkAllowed,
                                                  QStringList chatFolders = {}, QStringList appFolders = {}) const;
    SandboxTestRun run(const QString& script, bool networkAllowed, QStringList chatFolders = {},
                       QStringList appFolders = {}) const;
    // Prepares and runs the request; a refusal fails the test.
    SandboxTestRun runRequest(const vosk::ShellSessions::SandboxRequest& request) const;
    // Gives the fixture to the sandbox's user; call after building it.
    void handOverFixture() const { handOver(fixture.path(), GetParam()); }

    SandboxFixtureFolder fixture;
    mutable vosk::ShellSessions::ResolvedRoots resolvedRoots;
};

std::string sandboxUserName(const ::testing::TestParamInfo<SandboxUser>& info);

} // namespace shelltests
