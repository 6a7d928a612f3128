/*
 * Runs the avatar loader against a local fake server and checks what it fetches, keeps and
 * refuses. A test registers a path, calls request(), waits until the address either has a picture
 * or is given up, and reads the outcome from the loader, its signals and the server's record of
 * requests. Addresses refused outright need no waiting.
 */
#include "Core/Repositories/GitHubAvatarLoader.h"

#include "FakeGitHubServer.h"
#include "RunTask.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

using testsupport::waitUntil;
using vosk::GitHubAvatarLoader;

namespace {

// Encodes a filled picture of the given size as real PNG bytes in memory, so the loader has to
// decode it like any other.
QByteArray pngOf(QSize size, QColor color = Qt::red)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class GitHubAvatarLoaderTest : public ::testing::Test {
protected:
    // The handler keeps its own copies of body and type, since it answers after serve() has
    // returned and may be asked more than once.
    void serve(const QString& path, QByteArray body, QByteArray type = "image/png")
    {
        server->route("GET", path,
                      [body = std::move(body), type = std::move(type)](
                          const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                          responder->respond(200, body, {{"Content-Type", type}});
                      });
    }

    // Waits until the loader has the picture or has given it up.
    void waitForAnswer(const QUrl& address)
    {
        ASSERT_TRUE(waitUntil([&] { return loader.picture(address) || loader.hasGivenUp(address); }));
    }

    // Declared before the loader, so the server is destroyed after it.
    std::unique_ptr<testsupport::FakeGitHubServer> server = testsupport::FakeGitHubServer::start();
    GitHubAvatarLoader loader;
};

} // namespace

TEST_F(GitHubAvatarLoaderTest, FetchesAPictureOnceWithoutCredentialsAndKeepsIt)
{
    serve(QStringLiteral("/u/7"), pngOf(QSize(40, 20)));
    // The query is part of the address the loader is asked about, while the fake server finds its
    // route and its record by path alone.
    const QUrl address = server->url(QStringLiteral("/u/7?v=4"));
    QSignalSpy arrived(&loader, &GitHubAvatarLoader::pictureArrived);

    loader.request(address);
    // This call comes while the first is still on its way, and the third after the picture has
    // arrived; neither may send another request.
    loader.request(address);
    waitForAnswer(address);
    loader.request(address);

    ASSERT_TRUE(loader.picture(address));
    EXPECT_EQ(loader.picture(address)->size(), QSize(40, 20));
    EXPECT_EQ(loader.picture(address)->pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(arrived.size(), 1);
    const auto asked = server->requests(QStringLiteral("/u/7"));
    ASSERT_EQ(asked.size(), 1) << "a picture on its way or kept is not asked again";
    EXPECT_TRUE(asked[0].header("authorization").isEmpty());
    EXPECT_TRUE(asked[0].header("cookie").isEmpty());
}

TEST_F(GitHubAvatarLoaderTest, RefusesAddressesThatAreNotPlainHttps)
{
    serve(QStringLiteral("/u/7"), pngOf(QSize(4, 4)));
    QUrl plainHttp = server->url(QStringLiteral("/u/7"));
    plainHttp.setScheme(QStringLiteral("http"));
    QUrl withUserInfo = server->url(QStringLiteral("/u/7"));
    withUserInfo.setUserInfo(QStringLiteral("octo:secret"));
    const QUrl addresses[] = {plainHttp, withUserInfo, QUrl(QStringLiteral("file:///tmp/avatar.png")),
                              QUrl(QStringLiteral("data:image/png;base64,AAAA"))};
    for (const QUrl& address : addresses) {
        // Refusal happens inside request() itself: the signal is counted right after the call,
        // without waiting. A new spy per address keeps each expected count at 1.
        QSignalSpy gaveUp(&loader, &GitHubAvatarLoader::gaveUp);
        loader.request(address);
        EXPECT_EQ(gaveUp.size(), 1) << address.toString().toStdString();
        EXPECT_TRUE(loader.hasGivenUp(address));
        EXPECT_FALSE(loader.picture(address));
    }
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(GitHubAvatarLoaderTest, GivesUpPicturesPastTheCapsAndBytesThatAreNoPicture)
{
    // One pixel past the cap on one side only. Transposing it gives the tall case, so width and
    // height are checked separately.
    const QSize widest(GitHubAvatarLoader::maximumSide + 1, 1);
    // Starts as a readable 8 by 8 PNG and then grows by maximumBytes, so it passes the byte cap by
    // the size of the PNG itself, and its length is the only ground for giving it up.
    QByteArray tooLong = pngOf(QSize(8, 8));
    tooLong.append(QByteArray(GitHubAvatarLoader::maximumBytes, 'x'));
    const struct {
        QString path;
        QByteArray body;
    } cases[] = {
        {QStringLiteral("/wide"), pngOf(widest)},
        {QStringLiteral("/tall"), pngOf(widest.transposed())},
        {QStringLiteral("/long"), tooLong},
        {QStringLiteral("/text"), QByteArrayLiteral("<html>not a picture</html>")},
    };
    for (const auto& entry : cases)
        serve(entry.path, entry.body);
    serve(QStringLiteral("/largest"), pngOf(QSize(GitHubAvatarLoader::maximumSide, GitHubAvatarLoader::maximumSide)));

    for (const auto& entry : cases) {
        const QUrl address = server->url(entry.path);
        loader.request(address);
        waitForAnswer(address);
        EXPECT_TRUE(loader.hasGivenUp(address)) << entry.path.toStdString();
        EXPECT_FALSE(loader.picture(address)) << entry.path.toStdString();
    }
    const QUrl largest = server->url(QStringLiteral("/largest"));
    loader.request(largest);
    waitForAnswer(largest);
    EXPECT_TRUE(loader.picture(largest)) << "a picture at the caps is kept";
}
