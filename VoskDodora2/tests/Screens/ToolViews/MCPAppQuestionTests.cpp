/*
 * Follows a page's tool call from the question shown to the person through to the answer the page
 * or server receives. MCPAppQuestion watches the bridge: when a change_note call needs approval it
 * opens a message box over the window, and pressing or dismissing the box settles the call. Boxes
 * and answers appear with a delay, so the tests wait for a visible box, a server call or a
 * recorded refusal before checking.
 */
#include "Screens/ToolViews/MCPAppQuestion.h"

#include "Screens/ToolViews/MCPAppBridge.h"
#include "Screens/ToolViews/NotesIntegration.h"

#include "RunTask.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::mcp_app_question_tests {
namespace {

using Json = nlohmann::json;

// A shown window with a page's bridge over the Notes integration, and the
// question that follows it.
class MCPAppQuestionTest : public ::testing::Test {
protected:
    MCPAppQuestionTest()
    {
        duzudevi::ToolViewRecord record;
        record.viewID = QStringLiteral("view-1");
        record.integrationID = notes.integration.id;
        bridge.setRecord(record);
        bridge.setChatID(QStringLiteral("chat-1"));
        bridge.setScriptSink([this](const QString& script) { scripts.append(script); });
        window.resize(400, 300);
        window.show();
    }

    void call(int id, const Json& arguments)
    {
        bridge.receive(QString::fromStdString(
            Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"}, {"params", {{"name", "change_note"}, {"arguments", arguments}}}}
                .dump()));
    }

    QMessageBox* openBox()
    {
        // If the wait runs out this can still be null, so callers check the pointer before using
        // it.
        testsupport::waitUntil([&] { return question.box() && question.box()->isVisible(); });
        return question.box();
    }

    // How many answers to the page told it the person refused.
    qsizetype refusals() const { return scripts.filter(QStringLiteral("The user did not allow it.")).size(); }

    NotesIntegration notes;
    QStringList scripts;
    MCPAppBridge bridge{MCPAppBridge::Services{SystemLinkOpener([](const QUrl&) {}), {}, {}, notes.services.get(), &notes.approvals}};
    QWidget window;
    // Declared last, so it is destroyed before the bridge and the window it was given.
    MCPAppQuestion question{bridge, &window};
};

} // namespace

TEST(MCPAppQuestionTitle, NamesTheIntegrationAndTheTool)
{
    // The names go into the title as they are, with neither the markup nor the ampersand escaped
    // or removed.
    EXPECT_EQ(MCPAppQuestion::titleFor({QStringLiteral("Notes <b>"), QStringLiteral("Change & Save"), QStringLiteral("id: 3")}),
              QStringLiteral("Let Notes <b> Change & Save?"));
}

TEST_F(MCPAppQuestionTest, AllowLetsTheWaitingCallReachTheServerAndTheNextQuestionFollows)
{
    EXPECT_EQ(question.box(), nullptr);
    call(1, {{"id", 3}});
    // Sent before the first question is answered, so this call has to queue behind it.
    call(2, {{"id", 4}});
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), QStringLiteral("Let Notes CHANGE_NOTE?"));
    // Plain text keeps a name such as "Notes <b>" from being rendered as markup.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->informativeText(), QStringLiteral("id: 3"));
    QStringList labels;
    for (QAbstractButton* button : box->buttons())
        labels.append(button->text());
    // Sorted so the check does not depend on the order in which the box lists its buttons.
    labels.sort();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Allow"), QStringLiteral("Don't Allow")}));

    question.allowButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return notes.server->calls(QStringLiteral("tools/call")).size() == 1; }));
    EXPECT_EQ(notes.server->calls(QStringLiteral("tools/call"))[0].message["params"]["arguments"], (Json{{"id", 3}}));

    QMessageBox* next = openBox();
    ASSERT_NE(next, nullptr) << "the second call waited its turn";
    EXPECT_NE(next, box);
    // Allowing the first call does not carry over to one already waiting; it still gets its own
    // question.
    EXPECT_EQ(next->informativeText(), QStringLiteral("id: 4"));
}

TEST_F(MCPAppQuestionTest, DismissingTheQuestionAnswersNotAllowedOnce)
{
    struct Case {
        const char* how;
        std::function<void(QMessageBox*)> dismiss;
    };
    const std::vector<Case> cases{
        {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {"closed", [](QMessageBox* box) { box->close(); }},
        {"Don't Allow", [](QMessageBox* box) { box->escapeButton()->click(); }},
    };
    // The scripts are never cleared, so the refusals add up to 1, 2 and 3 over the rounds. Two
    // answers in one round would make the next count overshoot and its wait fail.
    qsizetype expected = 0;
    for (const Case& test : cases) {
        call(1, Json::object());
        QMessageBox* box = openBox();
        ASSERT_NE(box, nullptr) << test.how;
        test.dismiss(box);
        ++expected;
        ASSERT_TRUE(testsupport::waitUntil([&] { return refusals() == expected; })) << test.how;
        EXPECT_EQ(bridge.pendingApproval(), std::nullopt) << test.how;
    }
    EXPECT_TRUE(notes.server->calls(QStringLiteral("tools/call")).isEmpty());
}

TEST_F(MCPAppQuestionTest, AQuestionTheBridgeDropsClosesUnanswered)
{
    call(1, Json::object());
    // The pointer turns null when the box is deleted, so the wait below can accept either a hidden
    // or a deleted box.
    QPointer<QMessageBox> box = openBox();
    ASSERT_NE(box, nullptr);
    bridge.tearDown();
    // The question lets go of its box as soon as tearDown() returns, even if the widget itself
    // disappears a little later.
    EXPECT_EQ(question.box(), nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return box.isNull() || !box->isVisible(); }));
    // Closing the box here must not count as the person refusing, which would answer the same call
    // twice.
    EXPECT_EQ(refusals(), 1) << "the teardown's answer only";
}

} // namespace vosk::testing::mcp_app_question_tests
