/*
 * Checks how a text is added to the composer's draft, first as a plain join of two strings and
 * then as a write into a live draft that signals its changes.
 */
#include "Core/Workspace/ComposerInsertion.h"

#include "Core/ChatSession/ComposerDraft.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vosk::composer_insertion_tests {
namespace {

struct Insertion {
    const char* draft;
    const char* text;
    const char* expected;
};

class ComposerInsertionTable : public ::testing::TestWithParam<Insertion> {};

TEST_P(ComposerInsertionTable, JoinsTheTrimmedDraftAndTheTextWithABlankLine)
{
    const Insertion& insertion = GetParam();
    EXPECT_EQ(ComposerInsertion::joined(QString::fromUtf8(insertion.draft), QString::fromUtf8(insertion.text)),
              QString::fromUtf8(insertion.expected));
}

// Only the ends of the draft are trimmed; its inner line breaks stay. A draft of nothing but
// whitespace counts as empty and puts no blank line in front, yet an empty text still gets the
// separator after "abc".
INSTANTIATE_TEST_SUITE_P(Drafts, ComposerInsertionTable,
    ::testing::Values(
        Insertion{"", "Fix the build", "Fix the build"},
        Insertion{"  \n\t \n", "Fix the build", "Fix the build"},
        Insertion{"abc  ", "prompt", "abc\n\nprompt"},
        Insertion{"\n  abc\ndef \n\n", "prompt", "abc\ndef\n\nprompt"},
        // The text itself is handed over as it is.
        Insertion{"abc", "  prompt\n", "abc\n\n  prompt\n"},
        Insertion{"abc", "", "abc\n\n"}));

TEST(ComposerInsertion, WritesTheJoinedTextIntoTheDraftOnce)
{
    ComposerDraft draft;
    draft.setText(QStringLiteral("Look at\n"));
    // The spy starts after the first setText, so the single signal counted below belongs to the
    // insertion.
    QSignalSpy changes(&draft, &ComposerDraft::textChanged);

    ComposerInsertion::insert(draft, QStringLiteral("the failing test"));

    EXPECT_EQ(draft.text(), QStringLiteral("Look at\n\nthe failing test"));
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
} // namespace vosk::composer_insertion_tests
