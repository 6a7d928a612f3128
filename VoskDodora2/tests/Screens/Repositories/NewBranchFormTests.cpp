/*
 * Tests the form's rules as plain function calls on the head, the branch names and the typed text,
 * with no window or repository. Two of the tests run tables, where the case name printed with a
 * failure tells which entry broke. A head given as nullopt is one not known.
 */
#include "Screens/Repositories/NewBranchForm.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using Head = NewBranchForm::Head;
using Request = NewBranchForm::Request;

const QStringList localNames{QStringLiteral("feature"), QStringLiteral("main")};
const QStringList remoteNames{QStringLiteral("origin/fix")};

TEST(NewBranchFormTest, StartPointsAndTheFirstChoiceFollowTheHead)
{
    // A detached head puts HEAD before the local and remote names and selects it. An unborn branch
    // has a name but no commit, so it offers no start, just like an unknown head.
    const struct {
        const char* name;
        std::optional<Head> head;
        QStringList points;
        QString base;
    } cases[] = {
        {"branch", Head::branch("main"), {"feature", "main", "origin/fix"}, "main"},
        {"detached", Head::detached("1a2b3c4"), {"HEAD", "feature", "main", "origin/fix"}, "HEAD"},
        {"unborn", Head::unborn("main"), {}, ""},
        {"unknown", std::nullopt, {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NewBranchForm::startPoints(c.head, localNames, remoteNames), c.points) << c.name;
        EXPECT_EQ(NewBranchForm::initialBase(c.head), c.base) << c.name;
    }
}

TEST(NewBranchFormTest, TheFooterNamesTheBranchTheChangesStayOn)
{
    // The note needs three things: the head is a branch, there are changes, and they are not
    // brought along. The checks below break one of them at a time.
    EXPECT_EQ(NewBranchForm::changesFooter(Head::branch("main"), true, false),
              QStringLiteral("They stay on main and come back when you switch to it."));
    EXPECT_EQ(NewBranchForm::changesFooter(Head::branch("main"), true, true), std::nullopt);
    EXPECT_EQ(NewBranchForm::changesFooter(Head::branch("main"), false, false), std::nullopt);
    EXPECT_EQ(NewBranchForm::changesFooter(Head::detached("1a2b3c4"), true, false), std::nullopt);
    EXPECT_EQ(NewBranchForm::changesFooter(Head::unborn("main"), true, false), std::nullopt);
    EXPECT_EQ(NewBranchForm::changesFooter(std::nullopt, true, false), std::nullopt);
}

TEST(NewBranchFormTest, ACreationAsksForTheTrimmedNameTheChosenStartAndTheChanges)
{
    const QStringList points{QStringLiteral("main"), QStringLiteral("origin/fix")};
    // Only the ends of the name are trimmed, so the space inside "feature/a b" stays. The start is
    // nullopt for an empty choice or an empty list of points. The request's last value is false
    // only when there are changes and they are not brought; with none to carry, an unset choice
    // still gives true.
    const struct {
        const char* name;
        QString typed;
        QString base;
        QStringList points;
        bool hasChanges;
        bool bringsChanges;
        bool isBusy;
        std::optional<Request> request;
    } cases[] = {
        {"trimmed", " \n feature/a b\t\n", "main", points, true, false, false, Request{"feature/a b", QStringLiteral("main"), false}},
        {"spaces only", "  \n ", "main", points, true, true, false, std::nullopt},
        {"busy", "feature", "main", points, true, true, true, std::nullopt},
        {"no start points", "feature", "main", {}, false, false, false, Request{"feature", std::nullopt, true}},
        {"empty choice is the head", "feature", "", points, false, true, false, Request{"feature", std::nullopt, true}},
        {"nothing to carry brings changes", "feature", "origin/fix", points, false, false, false,
         Request{"feature", QStringLiteral("origin/fix"), true}},
        {"changes brought", "feature", "main", points, true, true, false, Request{"feature", QStringLiteral("main"), true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewBranchForm::request(c.typed, c.base, c.points, c.hasChanges, c.bringsChanges, c.isBusy), c.request) << c.name;
}

} // namespace
} // namespace vosk::testing
