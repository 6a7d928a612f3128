/*
 * Drives the question sheet as a person would, by clicks, keys and picked values, and checks what
 * reaches the one who asked. Each test asks through the fixture, builds a sheet from the pending
 * question, acts on it, and calls settle() before reading the response, because the answer travels
 * through a coroutine. The cases cover the layout made from a schema, validation on send,
 * accepting, declining, and a wait that ended before the send.
 */
#include "Screens/Integrations/IntegrationQuestionForm.h"

#include "Screens/Integrations/IntegrationQuestionFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integration_question_form_tests {
namespace {

using duzudevi::JSONValue;
using MCPElicitationResponseAction = duzudevi::MCPElicitationResponse::Action;

// Holds one property of each kind the tests need: a choice with display names, a bounded integer,
// a date, a multiple choice, a checkbox with a default and plain text. Only board and count are
// required. "urgent" stands before "note" here, while the form is expected to list them the other
// way round.
const char* const boardSchema = R"({"properties":{
    "board":{"type":"string","title":"Board","enum":["ops","web"],"enumNames":["Ops & Support","Web"]},
    "count":{"type":"integer","title":"Count","minimum":1},
    "due":{"type":"string","format":"date","title":"Due"},
    "labels":{"type":"array","items":{"enum":["bug","idea"]}},
    "urgent":{"type":"boolean","title":"Urgent","default":true},
    "note":{"type":"string","description":"Seen by the team"}},
    "required":["board","count"]})";

class IntegrationQuestionFormTest : public testing::IntegrationQuestionFixture {
protected:
    // Uses UTC so that dates don't depend on the machine's time zone. The sheet works on the
    // fixture's store and lives as long as the returned pointer.
    std::unique_ptr<IntegrationQuestionForm> formFor(const IntegrationQuestionStore::Question& question)
    {
        auto form = std::make_unique<IntegrationQuestionForm>(question, *store, QTimeZone::utc());
        form->show();
        return form;
    }

    // Gives null when the field's control is of another class, so asking for the wrong type fails
    // in the test that asked.
    template <class Control>
    Control* control(const IntegrationQuestionForm& form, const char* id)
    {
        return qobject_cast<Control*>(form.control(QString::fromLatin1(id)));
    }

    // Labels without text are left out, so the list holds just the wording a person could read.
    static QStringList labelTexts(const QWidget& widget)
    {
        QStringList texts;
        for (const QLabel* label : widget.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        return texts;
    }
};

TEST_F(IntegrationQuestionFormTest, ShowsTheHeaderAndOneSectionPerFieldInFormOrder)
{
    ask(form("Where should the card go?", boardSchema));
    const auto sheet = formFor(up());
    QStringList ids;
    for (const ElicitationField& field : sheet->fields())
        ids << field.id;
    // Fields come sorted by id, not in the order of the schema's text: "note" comes before
    // "urgent".
    EXPECT_EQ(ids, (QStringList{"board", "count", "due", "labels", "note", "urgent"}));
    const QStringList texts = labelTexts(*sheet);
    // Required fields show their bare title and the others gain "(optional)". "labels" and "note"
    // have no title in the schema, so theirs is made from the id. "Urgent" is missing from this
    // list because the checkbox carries that text itself, as checked below.
    for (const char* text : {"Tracker", "Tracker asks", "Where should the card go?",
                             "Your answer goes to Tracker, not to the agent.", "Board", "Count", "Due (optional)",
                             "Labels (optional)", "Note (optional)", "Seen by the team"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    // Checked without a click, because the schema's default is true.
    EXPECT_TRUE(control<QCheckBox>(*sheet, "urgent")->isChecked());
    EXPECT_EQ(control<QCheckBox>(*sheet, "urgent")->text(), "Urgent");
    EXPECT_EQ(control<QLineEdit>(*sheet, "count")->placeholderText(), "Count");
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
}

TEST_F(IntegrationQuestionFormTest, AProblemStaysUntilTheNextSendAndAGoodSendAccepts)
{
    const auto asking = ask(form("", boardSchema));
    const auto sheet = formFor(up());
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    // Board and Count are both missing, but one problem is shown at a time, and Board comes first
    // in the form.
    EXPECT_EQ(sheet->problem(), "Choose Board.");
    EXPECT_EQ(sheet->problemLabel()->text(), "Choose Board.");
    EXPECT_TRUE(sheet->isVisible());

    auto* board = control<QComboBox>(*sheet, "board");
    // The two choices of the schema plus "None", which stands for no choice yet. The items show
    // the enumNames, not the raw values.
    ASSERT_EQ(board->count(), 3);
    EXPECT_EQ(board->itemText(0), "None");
    EXPECT_EQ(board->itemText(1), "Ops & Support");
    board->setCurrentIndex(1);
    // Qt emits activated for a person's choice but not for setCurrentIndex, so the test emits it
    // to have the choice recorded.
    emit board->activated(1);
    // Once a required choice is recorded, "None" goes.
    EXPECT_EQ(board->count(), 2);
    EXPECT_EQ(board->currentText(), "Ops & Support");
    // Board is now answered, yet the old message stays: problems are worked out on send, not on
    // each edit.
    EXPECT_EQ(sheet->problem(), "Choose Board.");

    // 0 is a valid integer but below the schema's minimum of 1, so this send gets past Board and
    // stops at Count. The question must stay unanswered.
    QTest::keyClicks(control<QLineEdit>(*sheet, "count"), "0");
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->problem(), "Count must be at least 1.");
    settle();
    EXPECT_FALSE(asking->response);

    auto* count = control<QLineEdit>(*sheet, "count");
    count->clear();
    // The answer below holds the number 3, so "3,0" with a decimal comma is taken as a whole
    // number. The spaces typed around the note are likewise gone from the answer.
    QTest::keyClicks(count, "3,0");
    QTest::keyClicks(control<QLineEdit>(*sheet, "note"), "  by Friday ");
    sheet->findChildren<QCheckBox*>(QString()).at(0)->setChecked(true); // the "bug" label
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(asking->response);
    EXPECT_EQ(asking->response->action, MCPElicitationResponseAction::accept);
    ASSERT_TRUE(asking->response->content);
    // The exact text pins several rules: the choice is sent as its raw value "ops" and not its
    // display name, the untouched default of "urgent" is included, and "due" is left out because
    // no date was picked.
    EXPECT_EQ(asking->response->content->jsonString(),
              R"({"board":"ops","count":3,"labels":["bug"],"note":"by Friday","urgent":true})");
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(IntegrationQuestionFormTest, ADateIsWrittenOnlyWhenThePersonPicksOne)
{
    const auto asking = ask(form("", R"({"properties":{"due":{"type":"string","format":"date","title":"Due"}},"required":["due"]})"));
    const auto sheet = formFor(up());
    auto* picker = control<QDateTimeEdit>(*sheet, "due");
    ASSERT_TRUE(picker);
    // The picker has to display some date, so it starts at today. That is not an answer: sending
    // now still reports the required date as missing.
    EXPECT_EQ(picker->date(), QDateTime::currentDateTimeUtc().date());
    sheet->send();
    EXPECT_EQ(sheet->problem(), "Due is needed.");
    // Changing the date is what turns the display into an answer, which is then written as
    // year-month-day.
    picker->setDate(QDate(2026, 10, 12));
    sheet->send();
    settle();
    ASSERT_TRUE(asking->response);
    EXPECT_EQ(asking->response->content->jsonString(), R"({"due":"2026-10-12"})");
}

TEST_F(IntegrationQuestionFormTest, WithoutFieldsSendAcceptsAnEmptyObject)
{
    const auto asking = ask(form("Go on?", R"({"type":"object"})"));
    const auto sheet = formFor(up());
    EXPECT_TRUE(sheet->fields().empty());
    sheet->send();
    settle();
    ASSERT_TRUE(asking->response);
    // Accepting always carries content: with no fields it is an empty object, which differs from
    // the missing content of a decline.
    EXPECT_EQ(*asking->response, (Response{MCPElicitationResponseAction::accept, JSONValue(JSONValue::Object{})}));
}

TEST_F(IntegrationQuestionFormTest, DeclineEndsWithoutContentAndEscapeKeepsTheSheet)
{
    const auto asking = ask(form("", boardSchema));
    const auto sheet = formFor(up());
    // Escape must not count as a decline, since the one who asked is still waiting for an answer.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    QTest::mouseClick(sheet->declineButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(asking->response);
    // Nothing was filled in although board and count are required, so declining skips the checks
    // that send makes.
    EXPECT_EQ(*asking->response, (Response{MCPElicitationResponseAction::decline, std::nullopt}));
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(IntegrationQuestionFormTest, SendingAfterTheWaitRanOutOnlyClosesTheSheet)
{
    const auto asking = ask(form("", R"({"properties":{"ok":{"type":"boolean"}}})"));
    const auto sheet = formFor(up());
    // Guards the next line, which needs a first recorded wait to end.
    ASSERT_FALSE(sleeps.sleeps().empty());
    sleeps.runOut(0);
    settle();
    ASSERT_TRUE(asking->response);
    // Copied before the late send, so that the comparison below would notice a response that was
    // overwritten.
    const Response timedOut = *asking->response;
    sheet->send();
    settle();
    EXPECT_EQ(*asking->response, timedOut);
    // Pins only that running out of time is not an acceptance, and leaves open which other action
    // it reports.
    EXPECT_NE(timedOut.action, MCPElicitationResponseAction::accept);
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace
} // namespace vosk::integration_question_form_tests
