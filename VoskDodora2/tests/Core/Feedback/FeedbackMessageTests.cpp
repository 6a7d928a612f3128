/*
 * Checks the text side of feedback: how a message is trimmed, measured and cut, and how the system
 * release and the request body are written. The cases are tables run against functions that share
 * no state here, so their order does not matter. Lengths and limits count visible characters
 * rather than UTF-16 code units, which the emoji and accent rows bring out.
 */
#include "Core/Feedback/FeedbackMessage.h"
#include "Core/Feedback/FeedbackRequest.h"

#include "Json/JsonText.h"

#include <gtest/gtest.h>

namespace Message = vosk::FeedbackMessage;
namespace Request = vosk::FeedbackRequest;

TEST(FeedbackMessageTests, OnlyTextInsideTheBlankEndsIsSent)
{
    struct TrimCase {
        QString message;
        QString sent;
        qsizetype length;
    };
    // Inner blanks stay and count: "Two\n\nlines" is 3 + 2 + 5 = 10. The last row is 3 characters
    // long, emoji, space and accented letter, although it takes 4 + 1 + 2 = 7 code units.
    const TrimCase cases[] = {
        {QStringLiteral("  \n\t \r\n "), QString(), 0},
        {QStringLiteral("\u2028\u00a0\u3000"), QString(), 0},
        {QStringLiteral("  Love it!\n\n"), QStringLiteral("Love it!"), 8},
        {QStringLiteral("\nTwo\n\nlines \t"), QStringLiteral("Two\n\nlines"), 10},
        {QStringLiteral(" <b>mail@host</b> "), QStringLiteral("<b>mail@host</b>"), 16},
        {QString::fromUtf8(" 👍🏽 e\u0301 "), QString::fromUtf8("👍🏽 e\u0301"), 3},
    };
    for (const TrimCase& test : cases) {
        SCOPED_TRACE(test.message.toStdString());
        EXPECT_EQ(Message::trimmed(test.message), test.sent);
        EXPECT_EQ(Message::canSend(test.message), !test.sent.isEmpty());
        EXPECT_EQ(Message::trimmedLength(test.message), test.length);
    }
}

TEST(FeedbackMessageTests, AMessageIsCutToItsFirstFiveThousandCharacters)
{
    struct LimitCase {
        const char* name;
        QString message;
        QString kept;
    };
    // One visible character of two code points, so 5001 repeats are 20004 code units and the cut
    // has to fall at 20000.
    const QString thumbs = QString::fromUtf8("👍🏽");
    const LimitCase cases[] = {
        {"6000 letters", QString(6000, QLatin1Char('a')), QString(5000, QLatin1Char('a'))},
        {"exactly 5000", QString(5000, QLatin1Char('b')), QString(5000, QLatin1Char('b'))},
        {"a short one", QStringLiteral("hi"), QStringLiteral("hi")},
        {"emoji of four code units each are cut whole", thumbs.repeated(5001), thumbs.repeated(5000)},
        {"a combining accent stays with its letter", QString(4999, QLatin1Char('x')) + QStringLiteral("e\u0301z"),
            QString(4999, QLatin1Char('x')) + QStringLiteral("e\u0301")},
    };
    for (const LimitCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Message::limited(test.message), test.kept);
    }
}

TEST(FeedbackMessageTests, TheSystemReleaseIsAlwaysThreeNumbers)
{
    // Missing parts become 0 and parts past the third are dropped. Each part is read as a number,
    // which is why 24.04 loses its leading zero.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("12"), QStringLiteral("12.0.0")},
        {QStringLiteral("24.04"), QStringLiteral("24.4.0")},
        {QStringLiteral("15.2.1"), QStringLiteral("15.2.1")},
        {QStringLiteral("6.1.2.3"), QStringLiteral("6.1.2")},
        {QStringLiteral("bookworm"), QStringLiteral("0.0.0")},
        {QString(), QStringLiteral("0.0.0")},
    };
    for (const auto& [release, expected] : cases) {
        SCOPED_TRACE(release.toStdString());
        EXPECT_EQ(Request::threePartVersion(release), expected);
    }
}

TEST(FeedbackMessageTests, TheBodyHasFiveTextMembersInSortedOrder)
{
    // The build number is a null QString, yet its member is still written, as an empty text rather
    // than null.
    const Request::Sender sender{
        QStringLiteral("rating_sheet"), QStringLiteral("2.2"), QString(), QStringLiteral("12.0.0")};
    EXPECT_EQ(duzudevi::JsonText::compact(Request::body(QStringLiteral("Hi \"there\""), sender)),
        QByteArray(R"({"app_version":"2.2","build_number":"","entry_point":"rating_sheet",)"
                   R"("message":"Hi \"there\"","os_version":"12.0.0"})"));
}
