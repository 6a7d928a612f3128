/*
 * Builds the temporary folders, sandbox requests and runs that the parameterised sandbox tests
 * share. A script passes through request(), which fills in the defaults, then preparedOrFailed(),
 * which turns a refusal into a test failure, and then runSandboxed(), which receives the suite's
 * parameter as the user to run as. Requests made within one test point at the same resolvedRoots,
 * so a later command is prepared with the record an earlier one used.
 */
#include "Core/Shell/SandboxFixture.h"

#include "Core/Shell/SandboxRoots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace shelltests {

namespace {

// ADD_FAILURE marks the test as failed without leaving it. The ASSERT macros need a void function,
// so the caller gets an empty command here and carries on.
vosk::ShellSessions::SandboxedCommand preparedOrFailed(const vosk::ShellSessions::SandboxRequest& request)
{
    vosk::ShellSessions::SandboxPreparation preparation = vosk::ShellSessions::prepareSandboxedCommand(request);
    if (!preparation.command) {
        ADD_FAILURE() << preparation.refusal.toStdString();
        return {};
    }
    // Dereferencing the optional names an lvalue, which return would copy, so the move is spelled
    // out.
    return std::move(*preparation.command);
}

} // namespace

// m_folder has to stay declared before m_path: members are initialised in declaration order, and
// the canonical path is taken from the folder just created.
SandboxFixtureFolder::SandboxFixtureFolder(const QString& pattern)
    : m_folder(pattern)
    , m_path(vosk::ShellSessions::canonicalPath(m_folder.path()))
{
    // Every user must reach the fixture, as nobody runs some sandboxes.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

QString SandboxFixtureFolder::writeFile(const QString& relativePath, const QByteArray& contents) const
{
    const QString path = filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as a failure too. Empty contents pass, as write() then returns 0, which
    // equals the size.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        ADD_FAILURE() << "could not write " << path.toStdString();
    return path;
}

QString SandboxFixtureFolder::makeFolder(const QString& relativePath) const
{
    const QString path = filePath(relativePath);
    QDir().mkpath(path);
    return path;
}

QByteArray SandboxFixtureFolder::readFile(const QString& relativePath) const
{
    QFile file(filePath(relativePath));
    // A file that cannot be opened reads as empty, just like an empty one; exists() tells the two
    // apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SandboxFixtureFolder::exists(const QString& relativePath) const
{
    // QFileInfo::exists() follows links and is false for a dangling one, so the link itself is
    // looked for as well.
    return QFileInfo::exists(filePath(relativePath)) || QFileInfo(filePath(relativePath)).isSymLink();
}

void SandboxUserTest::SetUp()
{
    // GTEST_SKIP returns from this function alone. gtest then leaves out the test body, but a
    // derived SetUp() that called this one still runs its remaining lines.
    if (vosk::ShellSessions::SandboxRequest::bubblewrapProgram().isEmpty())
        GTEST_SKIP() << "bubblewrap is not installed";
    if (GetParam() == SandboxUser::nobody && ::geteuid() != 0)
        GTEST_SKIP() << "only root can run the sandbox as nobody";
    fixture.makeFolder(QStringLiteral("project"));
}

vosk::ShellSessions::SandboxRequest SandboxUserTest::request(const QString& script, bool networkAllowed,
                                                             QStringList chatFolders, QStringList appFolders) const
{
    // An empty list means the default, so a test that wants no chat folder has to change the
    // request itself and pass it to runRequest().
    if (chatFolders.isEmpty())
        chatFolders.append(fixture.filePath(QStringLiteral("project")));
    vosk::ShellSessions::SandboxRequest request;
    request.commandArguments = {QStringLiteral("/bin/bash"), QStringLiteral("-c"), script};
    request.chatFolders = chatFolders;
    request.networkAllowed = networkAllowed;
    request.appFolders = appFolders;
    // The request keeps a pointer to the fixture's member, so it must not outlive the test. The
    // member is mutable so that this const method can hand it out.
    request.resolvedRoots = &resolvedRoots;
    return request;
}

vosk::ShellSessions::SandboxedCommand SandboxUserTest::prepare(const QString& script, bool networkAllowed,
                                                               QStringList chatFolders, QStringList appFolders) const
{
    return preparedOrFailed(request(script, networkAllowed, std::move(chatFolders), std::move(appFolders)));
}

SandboxTestRun SandboxUserTest::run(const QString& script, bool networkAllowed, QStringList chatFolders,
                                    QStringList appFolders) const
{
    return runSandboxed(prepare(script, networkAllowed, std::move(chatFolders), std::move(appFolders)), GetParam());
}

SandboxTestRun SandboxUserTest::runRequest(const vosk::ShellSessions::SandboxRequest& request) const
{
    return runSandboxed(preparedOrFailed(request), GetParam());
}

std::string sandboxUserName(const ::testing::TestParamInfo<SandboxUser>& info)
{
    // gtest accepts just letters, digits and underscores in these names, and they must differ
    // within a suite.
    return info.param == SandboxUser::nobody ? "AsNobody" : "AsTestUser";
}

} // namespace shelltests
