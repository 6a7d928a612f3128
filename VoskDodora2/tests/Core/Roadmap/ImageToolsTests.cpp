/*
 * Checks the request that asks an image service for an icon, and the texts and reasons made from
 * its failures. FakeImageService answers on behalf of the service, and draw runs the whole request
 * to its end, so an error arrives as an ordinary exception. An answer that is no image becomes an
 * ImageError, while a connection that fails stays an HttpError; iconFailureText and failureReason
 * take either.
 */
#include "Foundation/HttpError.h"
#include "Json/JsonText.h"
#include "Core/Roadmap/ImageError.h"
#include "Core/Roadmap/ImageTools.h"
#include "RunTask.h"
#include "Support/FakeImageService.h"

#include <gtest/gtest.h>

namespace vosk::ImageTools {
namespace {

using namespace std::chrono_literals;
using duzudevi::Json;
using testsupport::runTask;

// Blocks until the request is done and returns the image bytes, or throws what the task threw.
QByteArray draw(const QString& prompt)
{
    return runTask(postImageRequest(iconPath, Json{{"prompt", prompt}}));
}

TEST(ImageToolsTests, PostsThePromptWithTheBearerTokenAndGivesThePng)
{
    testing::FakeImageService service;
    const QByteArray png = testing::pngOfSize(40, 20);
    service.answerImage(png);

    EXPECT_EQ(draw(QStringLiteral("A bakery's site")), png);
    ASSERT_EQ(service.requests().size(), 1);
    const testsupport::HttpRequest request = service.requests()[0];
    EXPECT_EQ(request.header("authorization"), "Bearer " + testing::FakeImageService::token);
    EXPECT_EQ(request.header("content-type"), "application/json");
    // Compared as parsed JSON, so spacing and escaping in the body do not matter.
    EXPECT_EQ(duzudevi::JsonText::parse(request.body), (Json{{"prompt", "A bakery's site"}}));
}

// Each answer becomes one error, its text for the model and its analytics reason.
TEST(ImageToolsTests, FailedAnswersAndTheirTexts)
{
    testing::FakeImageService service;
    // Ends each failure text but that of the refused subject, which allows one more call with
    // another subject.
    const QString otherTail = QStringLiteral(" Do not call generate_website_icon again this turn, and do not make a substitute icon.");
    struct Case {
        int status;
        QByteArray body;
        QString text;
        QString reason;
    };
    // A message in the answer's error object is quoted, as with 503. The 502 body is not JSON, so
    // its status is named instead. A 401 gives the sign-in text whatever its body says, and a 200
    // without a decodable image is still a failure, with the error type in its reason in place of
    // a status.
    const std::vector<Case> cases{
        {400, R"({"error":{"code":"content_filter","message":"That subject is not allowed."}})",
         QStringLiteral("The icon could not be generated: That subject is not allowed. The service and the account are "
                        "fine, so do not say to try again later or to sign in. You may call generate_website_icon one "
                        "more time this turn with an original subject: nothing that imitates a known character, brand "
                        "or real person, even without naming them. If this was already your second call this turn, do "
                        "not call it again. Do not make a substitute icon; if there is still no icon, tell the user the "
                        "image filter refused the subject and that a different description would work."),
         QStringLiteral("refused")},
        {503, R"({"error":{"message":"The painter is busy."}})",
         QStringLiteral("The icon could not be generated: The painter is busy.") + otherTail, QStringLiteral("server:503")},
        {502, "<html>bad gateway</html>",
         QStringLiteral("The icon could not be generated: The image service answered with status 502.") + otherTail,
         QStringLiteral("server:502")},
        {401, R"({"detail":"token expired"})",
         QStringLiteral("The icon could not be generated: The Tarnwick account is not signed in; the user signs in "
                        "from Accounts on the project list.")
             + otherTail,
         QStringLiteral("unauthorized")},
        {200, R"({"b64_png":"not base64!"})",
         QStringLiteral("The icon could not be generated: The image service sent an answer without an image.") + otherTail,
         QStringLiteral("server:ImageError")},
        {200, R"({"url":"https://x.test/a.png"})",
         QStringLiteral("The icon could not be generated: The image service sent an answer without an image.") + otherTail,
         QStringLiteral("server:ImageError")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.body.toStdString());
        service.answer(test.status, test.body);
        try {
            draw(QStringLiteral("x"));
            // Recorded without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ImageError& error) {
            EXPECT_EQ(iconFailureText(error, QStringLiteral("generate_website_icon")), test.text);
            EXPECT_EQ(failureReason(error), test.reason);
        }
    }
}

TEST(ImageToolsTests, SignedOutWithoutAnEndpointAndNetworkWithoutAnAnswer)
{
    // No service is set up in this test, so there is no endpoint to post to, and that is reported
    // as being signed out.
    try {
        draw(QStringLiteral("x"));
        ADD_FAILURE() << "no error";
    } catch (const ImageError& error) {
        EXPECT_EQ(error.kind(), ImageError::Kind::signedOut);
        EXPECT_EQ(failureReason(error), QStringLiteral("unauthorized"));
    }

    quint16 closedPort = 0;
    {
        // The server lives just long enough to be given a free port. Once the block ends nothing
        // listens there, so a connection to it is refused without any answer.
        testsupport::LoopbackHttpServer gone;
        closedPort = gone.port();
    }
    setImageServiceEndpointSource([closedPort]() -> QCoro::Task<std::optional<ImageServiceEndpoint>> {
        co_return ImageServiceEndpoint{QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)), QStringLiteral("t")};
    });
    try {
        draw(QStringLiteral("x"));
        ADD_FAILURE() << "no error";
    } catch (const duzudevi::HttpError& error) {
        // With no status to report, the reason is "network", and the text carries the HttpError's
        // own message.
        EXPECT_EQ(failureReason(error), QStringLiteral("network"));
        EXPECT_TRUE(iconFailureText(error, QStringLiteral("generate_website_icon"))
                        .startsWith(QStringLiteral("The icon could not be generated: ") + error.message()));
    }
    // The source is set for the whole process, so it is emptied again to keep the closed port out
    // of later tests.
    setImageServiceEndpointSource({});
}

} // namespace
} // namespace vosk::ImageTools
