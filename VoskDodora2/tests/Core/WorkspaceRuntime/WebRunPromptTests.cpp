/*
 * Checks two pieces of text made around a web run: the request an agent gets when nothing says how
 * to start the app, and the form of a page address that may go into a log. The request builds on
 * the repository's display path, so that path is checked first by itself. Both parts are tables or
 * literals compared in full, with no run or browser involved.
 */
#include "Core/WorkspaceRuntime/LoggedPageAddress.h"
#include "Core/WorkspaceRuntime/WebRunPrompt.h"

#include <gtest/gtest.h>

namespace vosk::web_run_prompt_tests {
namespace {

// A repository of the Garden project, or the own repository of a used
// project when the key names it by its path.
ScopedRepository repository(const QString& key, const QString& url)
{
    // A key that is an absolute path makes the repository its own project: its folder fills both
    // places and its path inside that project is ".".
    if (key.startsWith(u'/'))
        return {key, url, url, QStringLiteral(".")};
    return {key, url, QStringLiteral("/home/ada/Garden"), key};
}

TEST(WebRunPrompt, TheRepositoryIsNamedAsTheProjectSeesIt)
{
    struct Case {
        ScopedRepository repository;
        QString displayPath;
    };
    // The last two rows are the same folder reached by two kinds of key, and both must read
    // "../Shed".
    const std::vector<Case> cases{
        {repository(QStringLiteral("."), QStringLiteral("/home/ada/Garden")), QStringLiteral(".")},
        {repository(QStringLiteral("site"), QStringLiteral("/home/ada/Garden/site")), QStringLiteral("site")},
        {repository(QStringLiteral("../Shed"), QStringLiteral("/home/ada/Shed")), QStringLiteral("../Shed")},
        {repository(QStringLiteral("/home/ada/Shed"), QStringLiteral("/home/ada/Shed")), QStringLiteral("../Shed")},
    };
    for (const Case& row : cases)
        EXPECT_EQ(WebRunPrompt::displayPath(row.repository), row.displayPath) << row.repository.key.toStdString();
}

TEST(WebRunPrompt, TheAgentIsAskedToWriteTheLaunchFileAndStartTheApp)
{
    // The display path here is ".", and the sentence's own full stop follows it, which gives "Run
    // ..".
    EXPECT_EQ(WebRunPrompt::needsCommand(repository(QStringLiteral("."), QStringLiteral("/home/ada/Garden"))),
              QStringLiteral("Run .. Nothing says how to start it yet, so work that out, write it to .tarnwick/launch.json"
                             " and start it with run_app. Fix only what stops it from starting, and stop as soon as it is up."));
    EXPECT_TRUE(WebRunPrompt::needsCommand(repository(QStringLiteral("../Shed"), QStringLiteral("/home/ada/Shed")))
                    .startsWith(QStringLiteral("Run ../Shed. Nothing says")));
}

TEST(LoggedPageAddress, LogsKeepNoQueryFragmentOrUserInfo)
{
    struct Case {
        QString address;
        QString logged;
    };
    const std::vector<Case> cases{
        {QStringLiteral("https://preview.example/sign-in?token=s3cret&next=%2F"), QStringLiteral("https://preview.example/sign-in")},
        {QStringLiteral("http://127.0.0.1:5173/"), QStringLiteral("http://127.0.0.1:5173/")},
        {QStringLiteral("https://ada:pw@site.example/a/b#token=s3cret"), QStringLiteral("https://site.example/a/b")},
        {QStringLiteral("about:blank"), QStringLiteral("about:blank")},
    };
    for (const Case& row : cases)
        EXPECT_EQ(LoggedPageAddress::of(QUrl(row.address)), row.logged) << row.address.toStdString();
}

} // namespace
} // namespace vosk::web_run_prompt_tests
