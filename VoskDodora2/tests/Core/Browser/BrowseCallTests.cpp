// Which browse calls reach the page, the refusal of each one that does not,
// and the status lines of the calls.

#include "Core/Browser/BrowseCall.h"

#include <gtest/gtest.h>

using namespace vosk;
using duzudevi::Json;

namespace {

// The same sentence answers a missing action, an unknown one, one that is not text and one in the
// wrong case.
const QString anyAction = QStringLiteral("action must be one of: look, open, click, type, scroll, read, back, foreground.");

// Gives an empty string when the call is accepted. No expected sentence is empty, so a call that
// wrongly gets through fails its comparison.
QString refusalOf(const Json& parameters)
{
    const BrowseCall::Checked checked = BrowseCall::checked(parameters);
    const auto* refusal = std::get_if<ToolFailure>(&checked);
    return refusal ? refusal->message() : QString();
}

// The expectation does not stop the function, so the second check keeps std::get from throwing on
// a refusal and hands back a default call instead.
BrowseCall callOf(const Json& parameters)
{
    const BrowseCall::Checked checked = BrowseCall::checked(parameters);
    EXPECT_TRUE(std::holds_alternative<BrowseCall>(checked)) << parameters.dump();
    return std::holds_alternative<BrowseCall>(checked) ? std::get<BrowseCall>(checked) : BrowseCall{};
}

TEST(BrowseCallTest, TheFirstFailingCheckRefusesTheCallWithItsSentence)
{
    // Where a call has several faults the order of checks decides: the ftp address with viewport
    // tablet is refused for its scheme, not its viewport. A url of blanks counts as missing, and a
    // point with y given as text counts as no point. For offset, a null or text value is refused,
    // although leaving it out is fine.
    const std::vector<std::pair<Json, QString>> cases{
        {Json::object(), anyAction},
        {{{"action", "LOOK"}}, anyAction},
        {{{"action", "clik"}}, anyAction},
        {{{"action", 3}}, anyAction},
        {{{"action", "open"}, {"url", "   "}}, "url is required: the page's address."},
        {{{"action", "open"}}, "url is required: the page's address."},
        {{{"action", "open"}, {"url", "example.com"}, {"viewport", "tablet"}}, "viewport must be phone or desktop."},
        {{{"action", "open"}, {"url", "ftp://example.com"}, {"viewport", "tablet"}},
            "Only https pages can be opened, not ftp ones."},
        {{{"action", "open"}, {"url", "file:///etc/passwd"}}, "Only https pages can be opened, not file ones."},
        {{{"action", "open"}, {"url", "javascript:alert(1)"}}, "javascript:alert(1) is not a valid URL."},
        {{{"action", "open"}, {"url", "chrome://settings"}}, "Only https pages can be opened, not chrome ones."},
        {{{"action", "open"}, {"url", "10.0.0.1"}},
            "10.0.0.1 is a local or private network address, which the browser refuses."},
        {{{"action", "click"}, {"x", 10}}, "click needs selector, target (the visible text of what to click), or x and y."},
        {{{"action", "click"}, {"x", 10}, {"y", "20"}},
            "click needs selector, target (the visible text of what to click), or x and y."},
        {{{"action", "type"}}, "type needs text: what to put in the field."},
        {{{"action", "type"}, {"text", 5}}, "type needs text: what to put in the field."},
        {{{"action", "scroll"}, {"direction", "left"}}, "direction must be down, up, top or bottom."},
        {{{"action", "read"}, {"offset", -1}}, "offset must be a whole number from 0, as the part before gave it."},
        {{{"action", "read"}, {"offset", "10"}}, "offset must be a whole number from 0, as the part before gave it."},
        {{{"action", "read"}, {"offset", nullptr}}, "offset must be a whole number from 0, as the part before gave it."},
        {{{"action", "foreground"}}, "foreground needs message: one short sentence for the notification, saying what "
                                     "you need the app on screen for."},
    };
    for (const auto& [parameters, expected] : cases)
        EXPECT_EQ(refusalOf(parameters), expected) << parameters.dump();
}

TEST(BrowseCallTest, ValuesOfTheWrongKindCountAsAbsentAndDefaultsFillIn)
{
    // The http address of a public host is raised to https. A viewport that is a number is
    // ignored, while the unknown text "tablet" is refused in the test above.
    const BrowseCall open = callOf({{"action", "open"}, {"url", "http://example.com/a"}, {"viewport", 7}});
    EXPECT_EQ(open.url, QUrl("https://example.com/a"));
    EXPECT_EQ(open.viewport, std::nullopt);
    EXPECT_EQ(open.landscape, std::nullopt);
    // localhost is the exception to the https rule: without a scheme it gets http, and its port is
    // kept.
    const BrowseCall phone = callOf({{"action", "open"}, {"url", "localhost:3000"}, {"viewport", "phone"}, {"landscape", true}});
    EXPECT_EQ(phone.url, QUrl("http://localhost:3000"));
    EXPECT_EQ(phone.viewport, QStringLiteral("phone"));
    EXPECT_EQ(phone.landscape, true);

    const BrowseCall point = callOf({{"action", "click"}, {"x", 10}, {"y", 20.5}});
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20.5);
    EXPECT_EQ(point.target, QString());
    const BrowseCall byText = callOf({{"action", "click"}, {"target", "Sign in"}, {"x", 4}});
    EXPECT_EQ(byText.target, QStringLiteral("Sign in"));
    // The target is enough to accept the call, but x without y is dropped, and -1 stands for no
    // point.
    EXPECT_EQ(byText.x, -1) << "a point needs both numbers";

    // An empty text is still a text and passes, where a missing one or a number is refused. The
    // "yes" is no boolean, so submit stays false.
    const BrowseCall typed = callOf({{"action", "type"}, {"text", ""}, {"submit", "yes"}});
    EXPECT_EQ(typed.text, QString());
    EXPECT_FALSE(typed.submit);

    // A direction of the wrong kind falls back to down, while the text "left" would be refused.
    // The "2" is not read as a number, so pages keeps its default of 1.
    const BrowseCall scrolled = callOf({{"action", "scroll"}, {"direction", 5}, {"pages", "2"}});
    EXPECT_EQ(scrolled.direction, QStringLiteral("down"));
    EXPECT_EQ(scrolled.pages, 1);

    // Fractions are cut off, not rounded: 2.7 gives 2.
    EXPECT_EQ(callOf({{"action", "read"}, {"offset", 2.7}}).offset, 2);
    // A number too large for qint64 is held at the maximum, because converting it directly would
    // be undefined behaviour in C++.
    EXPECT_EQ(callOf({{"action", "read"}, {"offset", 1e300}}).offset, std::numeric_limits<qint64>::max());
    EXPECT_EQ(callOf({{"action", "read"}}).offset, 0);
    // The message must be present but may be empty, the same rule as for text.
    EXPECT_EQ(callOf({{"action", "foreground"}, {"message", ""}}).action, BrowseAction::foreground);
    EXPECT_EQ(callOf({{"action", "back"}}).action, BrowseAction::back);
}

TEST(BrowseCallTest, StatusLinesNameTheSubjectWhileRunningAndAfter)
{
    struct Case {
        Json parameters;
        const char* running;
        const char* finished;
    };
    // Status lines are made from the raw parameters, so they must also cope with calls that would
    // be refused, such as open without a url or type without text. Of an address only the host is
    // shown, which keeps the query and its token out. A target wins over a selector and is put in
    // quotes, a selector wins over a direction, and typed text is not shown.
    const std::vector<Case> cases{
        {{{"action", "look"}}, "Looking at the page...", "Looked at the page"},
        {{{"action", "open"}, {"url", "example.com/a?token=secret#top"}}, "Opening example.com...", "Opened example.com"},
        {{{"action", "open"}, {"url", "https://"}}, "Opening a page...", "Opened a page"},
        {{{"action", "open"}}, "Opening a page...", "Opened a page"},
        {{{"action", "click"}, {"target", "Sign in"}, {"selector", "#go"}}, "Clicking \"Sign in\"...",
            "Clicked \"Sign in\""},
        {{{"action", "click"}, {"selector", "#go"}}, "Clicking #go...", "Clicked #go"},
        {{{"action", "click"}, {"x", 1}, {"y", 2}}, "Clicking a point on the page...", "Clicked a point on the page"},
        {{{"action", "type"}, {"target", "Email"}}, "Typing into \"Email\"...", "Typed into \"Email\""},
        {{{"action", "type"}, {"text", "x"}}, "Typing into the field...", "Typed into the field"},
        {{{"action", "scroll"}, {"selector", "footer"}}, "Scrolling to footer...", "Scrolled to footer"},
        {{{"action", "scroll"}, {"direction", "up"}}, "Scrolling up...", "Scrolled up"},
        {{{"action", "scroll"}}, "Scrolling down...", "Scrolled down"},
        {{{"action", "read"}}, "Reading the page...", "Read the page"},
        {{{"action", "back"}}, "Going back...", "Went back"},
        {{{"action", "foreground"}}, "Asking to open the app...", "Asked to open the app"},
    };
    for (const Case& example : cases) {
        EXPECT_EQ(BrowseCall::statusLine(example.parameters, false), QString::fromUtf8(example.running));
        EXPECT_EQ(BrowseCall::statusLine(example.parameters, true), QString::fromUtf8(example.finished));
    }
    // Without a known action there is no line at all, whether the call is running or finished.
    EXPECT_EQ(BrowseCall::statusLine({{"action", "wander"}}, false), std::nullopt);
    EXPECT_EQ(BrowseCall::statusLine(Json::object(), true), std::nullopt);
}

} // namespace
