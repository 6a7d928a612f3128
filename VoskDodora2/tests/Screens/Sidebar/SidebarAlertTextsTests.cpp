/*
 * Checks the wording of the remove and delete questions as functions from names, counts and a
 * locale to a string, with no window or store involved. Titles are chosen by counts alone, while
 * messages are built from the names and from whether a chat belongs to a project. Most expected
 * texts are spelled out in full, so a changed word or quote mark fails here.
 */
#include "Screens/Sidebar/SidebarAlertTexts.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using SidebarAlertTexts::NamedChat;

// A fixed locale keeps the results independent of the machine: 1200 is grouped as "1,200" and
// three names are joined with a comma before "and".
const QLocale alertEnglish(QLocale::English, QLocale::UnitedStates);

TEST(SidebarAlertTextsTest, TheSelectionTitleSaysWhatGoesByCount)
{
    struct Case {
        qsizetype projects;
        qsizetype chats;
        const char* title;
    };
    // A single kind with a count of 1 drops the number, but the mixed form states both counts,
    // even 1 and 1. With nothing selected the title falls back to the plural chat form.
    const Case cases[] = {
        {0, 1, "Delete Chat?"},
        {0, 0, "Delete 0 Chats?"},
        {0, 3, "Delete 3 Chats?"},
        {0, 1200, "Delete 1,200 Chats?"},
        {1, 0, "Remove Project?"},
        {2, 0, "Remove 2 Projects?"},
        {1, 1, "Remove 1 Project and Delete 1 Chat?"},
        {1, 2, "Remove 1 Project and Delete 2 Chats?"},
        {3, 1, "Remove 3 Projects and Delete 1 Chat?"},
    };
    // The counts are streamed so that a failure tells which row it came from.
    for (const Case& c : cases)
        EXPECT_EQ(SidebarAlertTexts::selectionTitle(c.projects, c.chats, alertEnglish), c.title)
            << c.projects << " projects, " << c.chats << " chats";
}

TEST(SidebarAlertTextsTest, TheSingleQuestionsNameTheirItemAsGiven)
{
    // The single project question uses straight quotes and ends in "when you open the folder
    // again"; the selection text uses curly quotes and "when the folder is opened again". The two
    // are not interchangeable.
    EXPECT_EQ(SidebarAlertTexts::removeProjectMessage("Shop"),
        "\"Shop\" leaves the list. Its folder stays where it is with all its files, and its chats come back "
        "when you open the folder again.");
    // The flag beside the title decides whether the sentence about the project's files is added;
    // with false, as for "Notes", the message stops after the transcript.
    EXPECT_EQ(SidebarAlertTexts::deleteChatMessage({"Fix the header", true}),
        "\u201CFix the header\u201D and its transcript will be deleted. The project's files are not affected.");
    EXPECT_EQ(SidebarAlertTexts::deleteChatMessage({"Notes", false}),
        "\u201CNotes\u201D and its transcript will be deleted.");
    // Markup is kept as typed: the alert shows it as plain text.
    EXPECT_EQ(SidebarAlertTexts::deleteChatMessage({"<b>x</b>", false}),
        "\u201C<b>x</b>\u201D and its transcript will be deleted.");
}

TEST(SidebarAlertTextsTest, TheSelectionTextSpeaksOfProjectsThenChatsThenProjectFiles)
{
    const QString oneProject = "\u201CA\u201D leaves the list. Its folder stays where it is with all its files, and "
                               "its chats come back when the folder is opened again.";
    struct Case {
        const char* what;
        QStringList projects;
        std::vector<NamedChat> chats;
        QString text;
    };
    // One flagged chat is enough to add the sentence about files: of X, Y and Z only Y is in a
    // project. With several chats it reads "No project's files" instead of "The project's files".
    const Case cases[] = {
        {"one project", {"A"}, {}, oneProject},
        {"two projects", {"A", "B"}, {},
            "\u201CA\u201D and \u201CB\u201D leave the list. Their folders stay where they are with all their files, "
            "and "
            "their chats come back when the folder is opened again."},
        {"a project and a chat of another project", {"A"}, {{"Header", true}},
            oneProject
                + " \u201CHeader\u201D and its transcript will be deleted. The project's files are not affected."},
        {"a chat outside projects", {}, {{"Notes", false}}, "\u201CNotes\u201D and its transcript will be deleted."},
        {"three chats, one in a project", {}, {{"X", false}, {"Y", true}, {"Z", false}},
            "\u201CX\u201D, \u201CY\u201D, and \u201CZ\u201D and their transcripts will be deleted. No project's files "
            "are affected."},
        {"two chats outside projects", {}, {{"X", false}, {"Y", false}},
            "\u201CX\u201D and \u201CY\u201D and their transcripts will be deleted."},
        {"nothing", {}, {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SidebarAlertTexts::selectionMessage(c.projects, c.chats, alertEnglish), c.text) << c.what;
}

TEST(SidebarAlertTextsTest, NamesAreJoinedAsTheLocaleListsThem)
{
    // The locale changes only how the names are joined: "und" replaces "and", while the sentence
    // around it stays English.
    const QString text
        = SidebarAlertTexts::selectionMessage({"A", "B"}, {}, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(text.startsWith("\u201CA\u201D und \u201CB\u201D leave the list.")) << text.toStdString();
}

} // namespace
} // namespace vosk::testing
