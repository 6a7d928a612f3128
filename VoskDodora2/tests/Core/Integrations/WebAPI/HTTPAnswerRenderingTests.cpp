/*
 * Checks how an HTTP answer becomes the text and attachments of a tool outcome. The tests build a
 * prepared request and an Answer by hand, pass them to outcome and read the result, so nothing
 * goes over a network. The message is the request line, the status, the sorted headers, an empty
 * line and then the body or a sentence in its place. The fixture sets the default locale for the
 * length of a test, because byte counts in those sentences are grouped by it.
 */
#include "Core/Integrations/WebAPI/HTTPAnswerRendering.h"

#include <QLocale>

#include <gtest/gtest.h>

using vosk::PackToolOutcome;
using vosk::HTTPIntegrations::Answer;
using Prepared = duzudevi::HTTPIntegrations::Prepared;

namespace {

// Shared by the tests as the request being answered; its method and address make up the first line
// of the message.
const Prepared renderedGet{"GET", QUrl("https://api.example.com/api/users/42?expand=teams"), {}, std::nullopt};

// Byte counts are grouped as the person's locale groups them: pinned here.
class HTTPAnswerRendering : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // The default locale belongs to the whole process, so leaving it changed would reach tests
    // that run later.
    void TearDown() override { QLocale::setDefault(m_previous); }

private:
    // A default-constructed QLocale takes the default locale of that moment. The fixture is
    // constructed before SetUp runs, so this holds the locale from before the change.
    QLocale m_previous;
};

// Takes what follows the last line break, so it gives the whole body line only for bodies without
// a line break of their own, which holds for the samples here.
QString bodyLineOf(const PackToolOutcome& outcome)
{
    return outcome.message.section(u'\n', -1);
}

} // namespace

TEST_F(HTTPAnswerRendering, ShowsTheRequestStatusSortedHeadersAndBody)
{
    // The headers are given out of order to show the sorting. set-cookie is among them but not in
    // the expected message, so a session value does not reach the tool's output.
    const Answer answer{200,
                        {{"set-cookie", "session=secret"},
                         {"date", "Sun, 20 Dec 2026 10:00:00 GMT"},
                         {"content-type", "application/json"},
                         {"content-length", "11"}},
                        R"({"ok":true})"};
    const PackToolOutcome outcome = vosk::HTTPIntegrations::outcome(renderedGet, answer);
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.message, "GET https://api.example.com/api/users/42?expand=teams\n"
                               "HTTP 200\n"
                               "content-length: 11\n"
                               "content-type: application/json\n"
                               "date: Sun, 20 Dec 2026 10:00:00 GMT\n"
                               "\n"
                               "{\"ok\":true}");
    EXPECT_TRUE(outcome.attachments.empty());
    EXPECT_FALSE(outcome.affectedFilePath);
    EXPECT_TRUE(outcome.loadedToolNames.isEmpty());
    EXPECT_EQ(outcome.analytics, duzudevi::Json::object());
}

TEST_F(HTTPAnswerRendering, SucceedsFrom200To399)
{
    // The pairs sit on both sides of each boundary: 199 and 400 just outside, 200 and 399 just
    // inside. A redirect such as 302 counts as a success.
    const std::pair<int, bool> statuses[] = {{199, false}, {200, true}, {204, true}, {302, true},
                                             {399, true}, {400, false}, {404, false}, {500, false}};
    for (const auto& [status, success] : statuses) {
        const PackToolOutcome outcome = vosk::HTTPIntegrations::outcome(renderedGet, Answer{status, {}, "x"});
        EXPECT_EQ(outcome.success, success) << status;
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("\nHTTP %1\n").arg(status))) << status;
    }
}

TEST_F(HTTPAnswerRendering, TheBodyLineByContentType)
{
    struct Case {
        // A null pointer means that the answer has no content-type header.
        const char* contentType;
        QByteArray body;
        QString line;
    };
    // The content type alone does not decide. Words sent as application/octet-stream are shown,
    // while bytes that are not valid UTF-8 are withheld even as text/plain. A NUL byte is kept as
    // text when no type is declared but withheld under application/octet-stream. Samples with a
    // NUL give their length, 3, because the literal would otherwise end after the a.
    const Case cases[] = {
        {"text/plain", {}, "(No body.)"},
        {"application/pdf", QByteArray(12345, '\xff'), "(12,345 bytes of application/pdf, not shown.)"},
        {nullptr, QByteArray("a\0b", 3), QStringLiteral("a") + QChar(0) + u'b'},
        {nullptr, "\xff\xfe", "(2 bytes of data, not shown.)"},
        {"application/octet-stream", "plain words", "plain words"},
        {"application/octet-stream", QByteArray("a\0b", 3), "(3 bytes of application/octet-stream, not shown.)"},
        {"application/problem+json", R"({"title":"x"})", R"({"title":"x"})"},
        {"application/vnd.api+json", "[]", "[]"},
        {"Text/HTML; charset=utf-8", "<p>hi</p>", "<p>hi</p>"},
        {"text/plain", "\xc3\x28", "(2 bytes of text/plain, not shown.)"},
    };
    for (const Case& sample : cases) {
        // Status 500 makes these outcomes failures, which shows that the body is still rendered
        // when the call did not succeed.
        Answer answer{500, {}, sample.body};
        if (sample.contentType)
            answer.headers.emplace("content-type", sample.contentType);
        const PackToolOutcome outcome = vosk::HTTPIntegrations::outcome(renderedGet, answer);
        EXPECT_EQ(bodyLineOf(outcome), sample.line) << sample.contentType;
        EXPECT_FALSE(outcome.success);
    }
}

TEST_F(HTTPAnswerRendering, APictureIsAttachedWholeAndNamedInLowerCase)
{
    // The length is explicit: the eight bytes of the PNG signature and four dots make 12. No
    // decodable picture follows, so the attachment has to carry the bytes as they came.
    const QByteArray picture("\x89PNG\r\n\x1a\n....", 12);
    const PackToolOutcome outcome =
        vosk::HTTPIntegrations::outcome(renderedGet, Answer{200, {{"content-type", "Image/PNG"}}, picture});
    EXPECT_EQ(bodyLineOf(outcome), "(The body is a picture, image/png, shown with this result.)");
    ASSERT_EQ(outcome.attachments.size(), 1u);
    // Comparing with an attachment made from the same bytes shows that the picture was neither cut
    // nor re-encoded.
    EXPECT_EQ(outcome.attachments[0], duzudevi::ToolAttachment::image(picture));
    EXPECT_TRUE(outcome.success);
}

TEST_F(HTTPAnswerRendering, ABodyPastTheLimitIsNotShown)
{
    Answer answer{200, {{"content-type", "text/plain"}}, {}};
    // The body is empty here, so the flag by itself must choose the sentence; without it the line
    // would be "(No body.)". The figure in the sentence is 32 * 1024 * 1024.
    answer.bodyOverLimit = true;
    const PackToolOutcome outcome = vosk::HTTPIntegrations::outcome(renderedGet, answer);
    EXPECT_EQ(bodyLineOf(outcome), "(body over 33,554,432 bytes, not read)");
    EXPECT_TRUE(outcome.success);
}
