#include "Screens/Transcript/FormCardAnswers.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Card;
using duzudevi::ConversationEntry;
namespace answers = FormCardAnswers;

Card answersCard(const QString& id, std::optional<QStringList> options = std::nullopt, bool multiSelect = false)
{
    Card card;
    card.id = id;
    card.title = QStringLiteral("Which colours?");
    card.type.options = std::move(options);
    card.type.multiSelect = multiSelect;
    return card;
}

const QStringList answerColours{QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};

TEST(FormCardAnswersTests, AMultipleChoiceAnswerReadsAsTheNumbersItNames)
{
    struct Case {
        const char* pending;
        std::set<qint64> indices;
    };
    for (const Case& reading : {
             Case{"", {}},
             Case{"0,2", {0, 2}},
             Case{"2, x,0,,2", {0, 2}},
             Case{" 1 ,\n3\t", {1, 3}},
             Case{"+1,-1", {-1, 1}},
             Case{"7", {7}},
             Case{"+,-,a1,1a,1.5,0x2", {}},
             Case{"99999999999999999999,4", {4}},
             Case{",,,", {}},
         }) {
        SCOPED_TRACE(reading.pending);
        EXPECT_EQ(answers::selectedIndices(QString::fromUtf8(reading.pending)), reading.indices);
    }
}

TEST(FormCardAnswersTests, TapsWriteTheEncodingAsThePartsOfAChatReadIt)
{
    const Card multiple = answersCard(QStringLiteral("colours"), answerColours, true);
    const Card single = answersCard(QStringLiteral("colour"), answerColours, false);
    struct Case {
        const Card* card;
        const char* pending;
        int index;
        const char* after;
    };
    for (const Case& tap : {
             Case{&multiple, "", 2, "2"},
             Case{&multiple, "2", 0, "0,2"},
             Case{&multiple, "2, x,0,,2", 1, "0,1,2"},
             Case{&multiple, "7", 0, "0,7"},
             Case{&multiple, "1", 1, ""},
             Case{&multiple, "10,9", 2, "2,9,10"},
             Case{&single, "", 1, "Green"},
             Case{&single, "Green", 1, "Green"},
             Case{&single, "Green", 0, "Red"},
         }) {
        SCOPED_TRACE(std::string(tap.pending) + " tapped at " + std::to_string(tap.index));
        const QString option = answerColours[tap.index];
        EXPECT_EQ(answers::selectChoice(*tap.card, QString::fromUtf8(tap.pending), tap.index, option), QString::fromUtf8(tap.after));
    }
}

TEST(FormCardAnswersTests, RowsShowAsChosenByPositionOrByExactText)
{
    const Card multiple = answersCard(QStringLiteral("colours"), answerColours, true);
    const Card single = answersCard(QStringLiteral("colour"), answerColours, false);
    const Card twins = answersCard(QStringLiteral("twins"), QStringList{QStringLiteral("Yes"), QStringLiteral("Yes")});
    struct Case {
        const Card* card;
        const char* pending;
        std::vector<bool> chosen;
    };
    for (const Case& state : {
             Case{&multiple, "2, x,0,,2", {true, false, true}},
             Case{&multiple, "7", {false, false, false}},
             Case{&single, "Green", {false, true, false}},
             Case{&single, "green", {false, false, false}},
             Case{&single, "Green ", {false, false, false}},
             Case{&single, "Purple", {false, false, false}},
             Case{&single, "1", {false, false, false}},
             Case{&twins, "Yes", {true, true}},
         }) {
        SCOPED_TRACE(state.pending);
        for (int index = 0; index < int(state.chosen.size()); ++index)
            EXPECT_EQ(answers::isSelected(*state.card, QString::fromUtf8(state.pending), index), state.chosen[index]) << index;
    }
    EXPECT_EQ(answers::choiceStyle(multiple), answers::ChoiceStyle::checkbox);
    EXPECT_EQ(answers::choiceStyle(single), answers::ChoiceStyle::radio);
}

TEST(FormCardAnswersTests, WhatACardShows)
{
    EXPECT_FALSE(answers::hasChoices(answersCard(QStringLiteral("a"))));
    EXPECT_FALSE(answers::hasChoices(answersCard(QStringLiteral("a"), QStringList{})));
    EXPECT_TRUE(answers::hasChoices(answersCard(QStringLiteral("a"), QStringList{QStringLiteral("Only")})));

    Card described = answersCard(QStringLiteral("a"));
    EXPECT_FALSE(answers::showsDescription(described));
    described.description = QString();
    EXPECT_FALSE(answers::showsDescription(described));
    described.description = QStringLiteral("   ");
    EXPECT_TRUE(answers::showsDescription(described));

    EXPECT_FALSE(answers::showsResponse(std::nullopt));
    EXPECT_FALSE(answers::showsResponse(QStringLiteral(" \n\t ")));
    EXPECT_TRUE(answers::showsResponse(QStringLiteral(" yes ")));
}

TEST(FormCardAnswersTests, ContinueCountsAndSendsOnlyTheOpenCardsAnswers)
{
    const duzudevi::Date now = duzudevi::Date::fromSecondsSinceReference(800'000'000);
    const std::vector<ConversationEntry> history{
        ConversationEntry::formCard(answersCard(QStringLiteral("done")), now, true, QStringLiteral("Yes")),
        ConversationEntry::formCard(answersCard(QStringLiteral("colours"), answerColours, true), now, false),
        ConversationEntry::formCard(answersCard(QStringLiteral("name")), now, false),
    };
    answers::PendingAnswers pending;
    EXPECT_FALSE(pending.hasResponses(history));
    pending.setAnswer(QStringLiteral("done"), QStringLiteral("No"));
    pending.setAnswer(QStringLiteral("name"), QStringLiteral(" \n"));
    EXPECT_FALSE(pending.hasResponses(history)) << "a blank answer and a completed card's answer count for nothing";
    pending.setAnswer(QStringLiteral("colours"), QStringLiteral("1"));
    EXPECT_TRUE(pending.hasResponses(history));

    const QHash<QString, QString> expected{{QStringLiteral("colours"), QStringLiteral("1")},
                                           {QStringLiteral("name"), QStringLiteral(" \n")}};
    EXPECT_EQ(pending.openAnswers(history), expected);
    EXPECT_EQ(answers::PendingAnswers::lastOpenCardID(history), QStringLiteral("name"));
    EXPECT_EQ(answers::PendingAnswers::lastOpenCardID({history.front()}), std::nullopt);
}

} // namespace
} // namespace vosk::testing
