/*
 * Plays scripted sequences of steps against a WindowChange and compares its answer and its visible
 * state after each one. A case pairs every step with whether an account exists at that moment; run
 * turns the step into the matching call and the result into words, which the table test holds
 * against the row of the same index. The object lives through all steps of its case, so a row
 * depends on the rows before it. A separate test checks the state right after construction, before
 * any step.
 */
#include "Screens/Home/WindowChange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vosk::testing {
namespace {

using Content = WindowChange::Content;

// One step of a change and whether an account exists when it runs.
enum class Step { notice, coverIn, resized };

// State is read after the step has run, so a row describes where the step leaves the window, not
// where it found it.
struct Expected {
    // What the step answered: begin's start, proceed's next, finish's ending.
    std::string answer;
    bool isSignedIn;
    bool showsWelcome;
    bool isChanging;
    Content content;
};

// The two lists run in parallel: expected[i] belongs to steps[i], so a step added in the middle
// needs its row at the same place.
struct ChangeCase {
    std::string name;
    bool startsWithAccount;
    std::vector<std::pair<Step, bool>> steps;
    std::vector<Expected> expected;
};

// Turns three different return types into one string, so a single table column can hold them all.
// "nothing" can come from a notice or from a resize; which one is meant follows from the step.
std::string run(WindowChange& change, Step step, bool hasAccount)
{
    switch (step) {
    case Step::notice:
        return change.begin(hasAccount) ? "cover in" : "nothing";
    case Step::coverIn:
        return change.proceed(hasAccount) == WindowChange::Next::finish ? "finish" : "await resize";
    case Step::resized:
        switch (change.finish(hasAccount)) {
        case WindowChange::Ending::nothing:
            return "nothing";
        case WindowChange::Ending::proceedAgain:
            return "proceed again";
        case WindowChange::Ending::coverOut:
            return "cover out";
        }
    }
    // Each enumerator returns above; this line only gives the function a value for anything
    // outside them.
    return {};
}

} // namespace

TEST(WindowChange, AWindowStartsOnTheScreenOfTheAccountItFinds)
{
    const WindowChange home(true);
    EXPECT_TRUE(home.isSignedIn());
    EXPECT_FALSE(home.showsWelcome());
    EXPECT_FALSE(home.isChanging());
    EXPECT_EQ(home.content(), Content::sidebar);

    const WindowChange welcome(false);
    EXPECT_FALSE(welcome.isSignedIn());
    EXPECT_TRUE(welcome.showsWelcome());
    EXPECT_EQ(welcome.content(), Content::welcome);
}

TEST(WindowChange, StepsOfSignInSignOutAndAnAccountThatChangesAgainDuringTheChange)
{
    // The account is passed anew with each step, and the answer follows the newest one. In the
    // sign-in case a notice of false arrives mid-change and answers "nothing", yet the cover step
    // then sees true and goes on to "await resize". While the resize is awaited, isSignedIn and
    // showsWelcome are both false, so neither can be derived from the other. When the account
    // flips during a resize, finish answers "proceed again", which sends the case back through a
    // second cover step before "cover out".
    const std::vector<ChangeCase> cases{
        {"a notice that agrees with the window starts nothing", true, {{Step::notice, true}, {Step::resized, true}},
            {{"nothing", true, false, false, Content::sidebar}, {"nothing", true, false, false, Content::sidebar}}},
        {"sign-in: the welcome screen goes under the cover, the window resizes, the sidebar shows", false,
            {{Step::notice, true}, {Step::notice, false}, {Step::coverIn, true}, {Step::resized, true}},
            {{"cover in", false, true, true, Content::nothing}, {"nothing", false, true, true, Content::nothing},
                {"await resize", false, false, true, Content::nothing},
                {"cover out", true, false, false, Content::sidebar}}},
        {"sign-out: the sidebar stays under the cover until it is in, then goes at once", true,
            {{Step::notice, false}, {Step::coverIn, false}, {Step::resized, false}},
            {{"cover in", true, false, true, Content::sidebar}, {"await resize", false, true, true, Content::nothing},
                {"cover out", false, true, false, Content::welcome}}},
        {"signed out again while resizing: the change runs on to the welcome screen", false,
            {{Step::notice, true}, {Step::coverIn, true}, {Step::resized, false}, {Step::coverIn, false},
                {Step::resized, false}},
            {{"cover in", false, true, true, Content::nothing}, {"await resize", false, false, true, Content::nothing},
                {"proceed again", false, false, true, Content::nothing},
                {"await resize", false, true, true, Content::nothing},
                {"cover out", false, true, false, Content::welcome}}},
        {"signed out again before the cover is in: no resize is needed", false,
            {{Step::notice, true}, {Step::coverIn, false}, {Step::resized, false}},
            {{"cover in", false, true, true, Content::nothing}, {"finish", false, true, true, Content::nothing},
                {"cover out", false, true, false, Content::welcome}}},
        {"a resize with no change running changes nothing", false, {{Step::resized, true}},
            {{"nothing", false, true, false, Content::welcome}}},
    };
    for (const ChangeCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh object for each case keeps a change left running by one case out of the next.
        WindowChange change(testCase.startsWithAccount);
        // Guards the indexing of expected below. A mismatch ends the whole test, so later cases do
        // not run either.
        ASSERT_EQ(testCase.steps.size(), testCase.expected.size());
        for (size_t index = 0; index < testCase.steps.size(); ++index) {
            // Nested in the case's trace, so a failure names both the case and the step within it.
            SCOPED_TRACE(index);
            const auto [step, hasAccount] = testCase.steps[index];
            const Expected& expected = testCase.expected[index];
            // Must come before the state checks, since this call is what moves the change forward.
            EXPECT_EQ(run(change, step, hasAccount), expected.answer);
            EXPECT_EQ(change.isSignedIn(), expected.isSignedIn);
            EXPECT_EQ(change.showsWelcome(), expected.showsWelcome);
            EXPECT_EQ(change.isChanging(), expected.isChanging);
            EXPECT_EQ(change.content(), expected.content);
        }
    }
}

} // namespace vosk::testing
