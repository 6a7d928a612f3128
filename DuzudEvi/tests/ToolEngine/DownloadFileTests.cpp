/*
 * Drives WebTools::downloadFile against a local fake web server and checks the message, what then
 * lies in the project folder and, for some failures, the log event. The fixture gives each test a
 * fresh server, project folder and capturing logger; a test registers its pages or handlers first
 * and then calls download, which runs the coroutine to its result. Refusals that need no network
 * must leave the server's request list empty. The last test drives the coroutine by hand, because
 * it has to hold a write claim while the download is under way.
 */
#include "CapturingLogger.h"
#include "FakeWebServer.h"
#include "RunTask.h"
#include "TemporaryFolder.h"

#include "Git/ProjectFileCoordinator.h"
#include "Projects/ContextTextFormatting.h"
#include "ToolEngine/VidivToolManager.h"
#include "ToolEngine/WebTools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace duzudevi;
using namespace std::chrono_literals;
using testsupport::FakeWebServer;
using Responder = std::shared_ptr<testsupport::HttpResponder>;

namespace {

const QString nothingSaved = QStringLiteral(" Nothing was saved.");

// download_file into a project folder from the fake web server.
class DownloadFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the bodies can use server and
        // tools without checking them.
        if (!FakeWebServer::unavailableReason().isEmpty())
            GTEST_SKIP() << FakeWebServer::unavailableReason().toStdString();
        server = FakeWebServer::start();
        // The map gives rebind.test a private address, so that a URL with an ordinary host name
        // can be refused for where it leads.
        tools.emplace(server->addressPolicy({{QStringLiteral("rebind.test"), {QHostAddress(QStringLiteral("10.0.0.7"))}}}));
        root = folder.makeFolder(QStringLiteral("orbit"));
    }

    AgentScope scope() const { return AgentScope(root); }

    // Passes both arguments as text; a test that needs a missing or wrongly typed argument calls
    // downloadFile itself.
    ToolExecutionResult download(const QString& url, const QString& filePath) const
    {
        return testsupport::runTask(
            tools->downloadFile(Json{{"url", url.toStdString()}, {"file_path", filePath.toStdString()}}, scope()));
    }

    QString url(const QString& path, const QString& host = FakeWebServer::host) const
    {
        return server->url(path, host).toString();
    }

    // Every item in the project, so that a failed download is seen to leave
    // nothing, temporary files included.
    QStringList projectItems() const
    {
        QStringList items;
        // System entries are asked for so that dangling links are listed too. Links to folders are
        // listed but not followed.
        QDirIterator items_(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
        while (items_.hasNext())
            items.append(QDir(root).relativeFilePath(items_.next()));
        // The iterator promises no order, and the tests compare the whole list.
        items.sort();
        return items;
    }

    testsupport::ScopedCapturingLogger logger;
    testsupport::TemporaryFolder folder;
    QString root;
    std::unique_ptr<FakeWebServer> server;
    // Declared last and so destroyed first, while the server and the folder still exist. It is
    // optional because the address policy it is built with comes from the running server.
    std::optional<WebTools> tools;
};

// Bytes that reveal a lost, repeated or shifted piece: each is its index times 7 modulo 251, so
// byte 35 is 245 and byte 36 is 1. The values repeat after 251 bytes, a length that does not line
// up with power-of-two buffers.
QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype index = 0; index < size; ++index)
        bytes[index] = char(index * 7 % 251);
    return bytes;
}

} // namespace

TEST_F(DownloadFile, BadArgumentsAndDestinationsAreRefusedBeforeAnyRequest)
{
    folder.writeFile(QStringLiteral("orbit/notes.txt"), "mine");
    // This link's target does not exist, and the destination gets the reach refusal below. The
    // target of alias does exist, and that one is answered as an item already there.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/gone"), root + QStringLiteral("/dangling")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/notes.txt"), root + QStringLiteral("/alias")));
    const QString file = url(QStringLiteral("/file.bin"));
    // A blank url counts as missing, and so do an empty file_path and one that is a number. A
    // file_path of one space does not: it gets the reach refusal in the next loop.
    for (const Json& parameters : {Json{{"url", file.toStdString()}}, Json{{"file_path", "a.bin"}},
                                   Json{{"url", " "}, {"file_path", "a.bin"}}, Json{{"url", file.toStdString()}, {"file_path", ""}},
                                   Json{{"url", file.toStdString()}, {"file_path", 3}}}) {
        const ToolExecutionResult result = testsupport::runTask(tools->downloadFile(parameters, scope()));
        EXPECT_EQ(result.message, "Missing required parameters: url and file_path");
        EXPECT_EQ(result.toolName, "download_file");
    }
    for (const QString& destination : {QStringLiteral("."), QStringLiteral(" "), QStringLiteral("../elsewhere.bin"),
                                       folder.filePath(QStringLiteral("outside.bin")), QStringLiteral("dangling")}) {
        SCOPED_TRACE(destination.toStdString());
        EXPECT_EQ(download(file, destination).message, VidivToolManager::reachRefusal(destination, scope()));
    }
    // A symbolic link counts as something there, whatever it leads to.
    for (const QString& destination : {QStringLiteral("notes.txt"), QStringLiteral("alias")}) {
        EXPECT_EQ(download(file, destination).message,
                  destination + QStringLiteral(" already exists. download_file does not overwrite; delete it first if it "
                                               "should be replaced."));
    }
    // The first address is private as written; the second is a host name that the fixture's policy
    // maps to 10.0.0.7. Both get the same text, with the URL as it was given.
    EXPECT_EQ(download(QStringLiteral("http://10.0.0.1/x"), QStringLiteral("x.bin")).message,
              QStringLiteral("'http://10.0.0.1/x' is not an address download_file can fetch. Give a full https:// URL on "
                             "the public internet; local and private network addresses are refused."));
    const QString rebound = url(QStringLiteral("/file.bin"), QStringLiteral("rebind.test"));
    EXPECT_EQ(download(rebound, QStringLiteral("x.bin")).message,
              u'\'' + rebound + QStringLiteral("' is not an address download_file can fetch. Give a full https:// URL on "
                                               "the public internet; local and private network addresses are refused."));
    // Covers the calls above together: arguments, destination and address are judged before the
    // server hears anything.
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_EQ(folder.readFile(QStringLiteral("orbit/notes.txt")), "mine");
}

TEST_F(DownloadFile, AFileIsSavedInNewFoldersAndItsSizeIsNamed)
{
    // 2,500,000 bytes divided by 1024 twice is about 2.38, which the message gives as 2.4 MB.
    const QByteArray body = patterned(2'500'000);
    server->page(QStringLiteral("/release/orbit.tar.gz"), "application/gzip", body);

    const ToolExecutionResult result = download(url(QStringLiteral("/release/orbit.tar.gz")), QStringLiteral("vendor/new/orbit.tar.gz"));

    const QString saved = root + QStringLiteral("/vendor/new/orbit.tar.gz");
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, QStringLiteral("Downloaded ") + url(QStringLiteral("/release/orbit.tar.gz"))
                                  + QStringLiteral(" to vendor/new/orbit.tar.gz (application/gzip, 2.4 MB)."));
    EXPECT_EQ(result.affectedFilePath, saved);
    EXPECT_EQ(folder.readFile(QStringLiteral("orbit/vendor/new/orbit.tar.gz")), body);
    struct stat item {};
    ASSERT_EQ(::stat(QFile::encodeName(saved).constData(), &item), 0);
    // None of the three execute bits may be set on a downloaded file.
    EXPECT_EQ(item.st_mode & 0111, 0u);
    EXPECT_EQ(server->requests().last().header("accept"), "*/*");
    // The two folders made on the way are listed too; any further name would be a leftover of the
    // download.
    EXPECT_EQ(projectItems(), QStringList({"vendor", "vendor/new", "vendor/new/orbit.tar.gz"}));
}

TEST_F(DownloadFile, ABodyWithoutTypeIsSavedUnderItsByteCount)
{
    // The handler passes no content type, so the message says unknown type, and a size this small
    // is given in bytes.
    server->route("GET", "/data", [](const testsupport::HttpRequest&, Responder responder) {
        responder->respond(200, "12345");
    });
    EXPECT_EQ(download(url(QStringLiteral("/data")), QStringLiteral("data.csv")).message,
              QStringLiteral("Downloaded ") + url(QStringLiteral("/data")) + QStringLiteral(" to data.csv (unknown type, 5 bytes)."));
}

TEST_F(DownloadFile, AWebPageIsSavedOnlyUnderAWebPageName)
{
    // The same page is served for each name, so the extension decides here: README.txt is refused,
    // while html, HTM and xhtml pass, upper case included.
    server->page(QStringLiteral("/readme"), "text/html; charset=utf-8", "<html><body>Read me</body></html>");

    const ToolExecutionResult refused = download(url(QStringLiteral("/readme")), QStringLiteral("README.txt"));
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, url(QStringLiteral("/readme")) + QStringLiteral(" returned a web page, not the file itself.")
                                   + nothingSaved
                                   + QStringLiteral(" Use a direct link to the file, such as a raw.githubusercontent.com "
                                                    "URL or a release asset."));
    for (const QString& name : {QStringLiteral("page.html"), QStringLiteral("page.HTM"), QStringLiteral("page.xhtml")})
        EXPECT_TRUE(download(url(QStringLiteral("/readme")), name).success) << name.toStdString();
    // Sorting goes by character code, which puts HTM before html. README.txt is not in the list,
    // so its refusal wrote nothing.
    EXPECT_EQ(projectItems(), QStringList({"page.HTM", "page.html", "page.xhtml"}));
}

TEST_F(DownloadFile, RedirectsAndErrorStatusesSaveNothing)
{
    // Two redirects that must be refused: this one leaves https, the next keeps https but leads to
    // the loopback address.
    server->redirect(QStringLiteral("/to-http"), "http://fetch.test/file.bin");
    server->redirect(QStringLiteral("/to-loopback"), "https://127.0.0.1/file.bin");
    server->page(QStringLiteral("/missing"), "text/plain", "no such file", 404);
    server->page(QStringLiteral("/file.bin"), "application/octet-stream", "bytes");
    // This one stays on https and leads to the server's other host name, so it may be followed.
    server->redirect(QStringLiteral("/to-mirror"), "https://mirror.fetch.test:" + QByteArray::number(server->port()) + "/file.bin");

    for (const auto& [path, location] : {std::pair("/to-http", "http://fetch.test/file.bin"),
                                         std::pair("/to-loopback", "https://127.0.0.1/file.bin")}) {
        const QString redirect = url(QString::fromLatin1(path));
        EXPECT_EQ(download(redirect, QStringLiteral("file.bin")).message,
                  redirect + QStringLiteral(" redirects to ") + QString::fromLatin1(location)
                      + QStringLiteral(", which download_file does not follow: it only fetches public https addresses.")
                      + nothingSaved);
    }
    EXPECT_EQ(download(url(QStringLiteral("/missing")), QStringLiteral("file.bin")).message,
              QStringLiteral("HTTP 404 (not found) from ") + url(QStringLiteral("/missing")) + u'.' + nothingSaved);
    // Checked before the redirect that is followed, because that one does save file.bin.
    EXPECT_TRUE(projectItems().isEmpty());

    // The message names the address that finally answered, not the one asked for.
    const ToolExecutionResult followed = download(url(QStringLiteral("/to-mirror")), QStringLiteral("file.bin"));
    EXPECT_EQ(followed.message, QStringLiteral("Downloaded ") + url(QStringLiteral("/file.bin"), FakeWebServer::mirrorHost)
                                    + QStringLiteral(" to file.bin (application/octet-stream, 5 bytes)."));
}

TEST_F(DownloadFile, BodiesPastFiftyMegabytesAreRefusedAndNothingIsSaved)
{
    // The announced body never comes: a download that waited for it would end
    // at the idle deadline, a minute later, with another message.
    server->route("GET", "/announced.zip", [](const testsupport::HttpRequest&, Responder responder) {
        // 62,914,560 bytes are 60 MB, past the limit, so the header alone must be enough to
        // refuse.
        responder->sendRaw("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: 62914560\r\n\r\n");
    });
    server->route("GET", "/streamed.zip", [](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200, {{"Content-Type", "application/zip"}});
        // 51 MB and one byte, with no Content-Length among the headers passed, so the limit has to
        // act on the bytes as they arrive.
        QList<QByteArray> chunks(51, QByteArray(1024 * 1024, 's'));
        chunks.append(QByteArray(1, 's'));
        testsupport::streamChunks(responder, chunks, 1ms);
    });
    server->route("GET", "/exact.zip", [](const testsupport::HttpRequest&, Responder responder) {
        responder->beginStream(200, {{"Content-Type", "application/zip"}});
        // Exactly 50 MB, which is 52,428,800 bytes: a body that just reaches the limit is still
        // saved.
        testsupport::streamChunks(responder, QList<QByteArray>(50, QByteArray(1024 * 1024, 'e')), 1ms);
    });

    EXPECT_EQ(download(url(QStringLiteral("/announced.zip")), QStringLiteral("a.zip")).message,
              url(QStringLiteral("/announced.zip")) + QStringLiteral(" is larger than 50 MB, the most download_file saves.")
                  + nothingSaved);
    EXPECT_EQ(download(url(QStringLiteral("/streamed.zip")), QStringLiteral("s.zip")).message,
              url(QStringLiteral("/streamed.zip")) + QStringLiteral(" is larger than 50 MB, the most download_file saves.")
                  + nothingSaved);
    EXPECT_TRUE(projectItems().isEmpty());

    const ToolExecutionResult exact = download(url(QStringLiteral("/exact.zip")), QStringLiteral("e.zip"));
    EXPECT_TRUE(exact.success) << exact.message.toStdString();
    EXPECT_EQ(QFileInfo(root + QStringLiteral("/e.zip")).size(), WebTools::downloadByteLimit);
}

TEST_F(DownloadFile, ADownloadThatFailsMidwayLeavesNothing)
{
    server->route("GET", "/cut.bin", [](const testsupport::HttpRequest&, Responder responder) {
        // Announces 1,000,000 bytes, sends 300,000 and drops the connection, so the short body
        // must count as a failure and not as a whole file.
        responder->sendRaw("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 1000000\r\n\r\n"
                           + QByteArray(300'000, 'c'));
        responder->abort();
    });

    const ToolExecutionResult result = download(url(QStringLiteral("/cut.bin")), QStringLiteral("deep/cut.bin"));

    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Could not download ") + url(QStringLiteral("/cut.bin")) + QStringLiteral(": ")));
    EXPECT_TRUE(result.message.endsWith(QStringLiteral(". Nothing was saved.")));
    // The error text is followed by a full stop, so one that it already ends with must not be
    // doubled.
    EXPECT_FALSE(result.message.contains(QStringLiteral("..")));
    // The destination's new folder, deep, must not remain either, since projectItems lists folders
    // as well.
    EXPECT_TRUE(projectItems().isEmpty());
    const auto events = logger->eventsWithAction(QStringLiteral("tool_download_file"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].message, "download_file request failed");
    EXPECT_EQ(events[0].field(QStringLiteral("host")), "fetch.test");
}

TEST_F(DownloadFile, AFileThatAppearedDuringTheDownloadIsNeverOverwritten)
{
    // The rival file is written while the request is being answered: after the check that found
    // the name free, and before there is a body to save. The save itself must therefore refuse an
    // existing file.
    server->route("GET", "/race.bin", [this](const testsupport::HttpRequest&, Responder responder) {
        folder.writeFile(QStringLiteral("orbit/race.bin"), "theirs");
        responder->respond(200, "ours", {{"Content-Type", "application/octet-stream"}});
    });

    const ToolExecutionResult result = download(url(QStringLiteral("/race.bin")), QStringLiteral("race.bin"));

    EXPECT_FALSE(result.success);
    // The message tells the two steps apart: the fetch worked, the save did not. The path given by
    // the tool's caller comes first, the full path follows in the reason.
    EXPECT_EQ(result.message, QStringLiteral("Downloaded ") + url(QStringLiteral("/race.bin"))
                                  + QStringLiteral(" but could not save it to race.bin: Something already exists at ")
                                  + root + QStringLiteral("/race.bin"));
    EXPECT_EQ(folder.readFile(QStringLiteral("orbit/race.bin")), "theirs");
    EXPECT_EQ(projectItems(), QStringList{"race.bin"});
    const auto events = logger->eventsWithAction(QStringLiteral("tool_download_file"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].message, "download_file could not save");
    EXPECT_EQ(events[0].field(QStringLiteral("file_path")), "race.bin");
}

TEST_F(DownloadFile, TheSaveWaitsForTheWriteClaimOnTheDestination)
{
    server->page(QStringLiteral("/claimed.bin"), "application/octet-stream", "claimed");
    const QString destination = root + QStringLiteral("/claimed.bin");
    // Takes the write claim for the very path the download will save to, under the same project
    // root, before the download starts.
    ProjectFileCoordinator::HeldClaim held = ProjectFileCoordinator::shared().acquireBlocking(
        ProjectFileCoordinator::claim(ProjectFileCoordinator::Access::write({destination}), root),
        ProjectFileCoordinator::projectKey(root));
    std::optional<ToolExecutionResult> outcome;
    // The lambda captures nothing and takes what it needs as parameters, because a coroutine's
    // parameters are kept in its frame while captures belong to the lambda object. What the two
    // pointers lead to must outlive the task.
    const auto drive = [](const WebTools* webTools, Json parameters, AgentScope chatScope,
                          std::optional<ToolExecutionResult>* finished) -> QCoro::Task<> {
        *finished = co_await webTools->downloadFile(std::move(parameters), std::move(chatScope));
    };
    const Json parameters{{"url", url(QStringLiteral("/claimed.bin")).toStdString()}, {"file_path", "claimed.bin"}};
    // A QCoro task starts at once and runs to its first suspension; the waits below give it the
    // chance to go on.
    QCoro::Task<> running = drive(&*tools, parameters, scope(), &outcome);

    // Also stops if the download ends, so that a save which ignored the claim is caught by the
    // next checks without a long wait. Normally the request ends this wait, which shows that the
    // fetch does not wait for the claim.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !server->requests().isEmpty() || outcome; }));
    // The condition never holds, so this uses up the full 300 ms, time in which a save that
    // ignored the claim would show.
    testsupport::waitUntil([] { return false; }, 300ms);
    EXPECT_FALSE(outcome);
    EXPECT_FALSE(QFile::exists(destination));
    held.release();
    // An ASSERT, because the next line reads the optional.
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->success) << outcome->message.toStdString();
    EXPECT_EQ(folder.readFile(QStringLiteral("orbit/claimed.bin")), "claimed");
}
