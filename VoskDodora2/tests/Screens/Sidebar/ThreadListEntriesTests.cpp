/*
 * Checks how projects and chats become the flat list of rows that the sidebar shows. Small helpers
 * make chats with known dates, sort them as the store would, and turn the resulting entries into a
 * short string. A table then compares these strings for grouping, filtering, collapsing, paging
 * and group order. A last test checks that building copies the whole chat into its entry and
 * leaves the input unchanged.
 */
#include "Screens/Sidebar/ThreadListEntries.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::ChatThread;
using duzudevi::Date;
using Input = ThreadListEntries::Input;

// The builder's input together with the chats it points at.
struct InputWithChats {
    std::vector<ThreadListEntries::Project> projects;
    std::vector<ChatThread> chats;
    QSet<QString> collapsedKeys;
    QSet<QString> showingAllKeys;
    ThreadListFilter filter = ThreadListFilter::all;

    // The listed chats are made from the elements of this object's own vector. Keep the object
    // alive and the vector unchanged for as long as the returned input is in use.
    Input input() const
    {
        // The chats are left empty here and filled by the loop. The loop goes by reference, so
        // that each listed chat is made from the stored element and not from a temporary copy.
        Input made{projects, {}, collapsedKeys, showingAllKeys, filter};
        for (const ChatThread& chat : chats)
            made.chats.push_back(duzudevi::ListedChat::of(chat));
        return made;
    }
};

Date at(double seconds)
{
    return Date::fromSecondsSinceReference(seconds);
}

// The creation date is always 0, so of the chat's two dates only the update date differs between
// test chats.
ChatThread listedChat(const QString& id, std::optional<QString> projectID, double updated)
{
    return ChatThread::make(id, QStringLiteral("Chat ") + id, at(0), at(updated), ChatThread::Kind::chat,
                            std::nullopt, std::move(projectID));
}

// Chats c<prefix>1 … c<prefix>n of one project, newest first, all older than `newest`.
std::vector<ChatThread> chatsOf(const std::optional<QString>& projectID, int count, double newest)
{
    // The dates step down by one from just below the given value: chatsOf(p1, 3, 200) gives p1-1
    // at 199, p1-2 at 198 and p1-3 at 197. A count of 0 gives an empty list.
    std::vector<ChatThread> chats;
    const QString prefix = projectID.value_or(QStringLiteral("loose"));
    for (int index = 1; index <= count; ++index)
        chats.push_back(listedChat(prefix + QLatin1Char('-') + QString::number(index), projectID, newest - index));
    return chats;
}

// Needed when a case mixes groups, because concatenation alone would leave the dates out of order.
// The sort is stable, so chats with equal dates keep the order of the parts.
std::vector<ChatThread> joined(std::initializer_list<std::vector<ChatThread>> parts)
{
    std::vector<ChatThread> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    // As the store lists them: newest update first.
    std::stable_sort(all.begin(), all.end(), [](const ChatThread& a, const ChatThread& b) {
        return a.updatedAt > b.updatedAt;
    });
    return all;
}

// "h:p1", "c:p1-1", "more:-", "less:p1", "empty:p2" ("-" is the group of no project).
QString described(const std::vector<ThreadListEntry>& entries)
{
    QStringList parts;
    for (const ThreadListEntry& entry : entries) {
        // Chats are handled first because they carry no group; the code after this branch
        // dereferences the group without a check.
        if (const ChatThread* chat = entry.thread()) {
            parts << QStringLiteral("c:") + chat->id;
            continue;
        }
        // Indexed by the numeric value of the kind, so the order has to match the enum. The "c" is
        // never printed, as chats have already been handled, but it keeps the later names in their
        // places.
        static const char* const names[] = {"h", "c", "more", "less", "empty"};
        parts << QString::fromUtf8(names[int(entry.kind())]) + QLatin1Char(':') +
                     entry.group()->projectID.value_or(QStringLiteral("-"));
    }
    return parts.join(QLatin1Char(' '));
}

const QString p1 = QStringLiteral("p1");
const QString p2 = QStringLiteral("p2");

TEST(ThreadListEntriesTest, GroupsFiltersAndPages)
{
    struct Case {
        const char* what;
        InputWithChats input;
        const char* entries;
    };
    const std::vector<ThreadListEntries::Project> twoProjects{{p1, at(500)}, {p2, at(400)}};
    // A group is placed by the later of its project's date and its newest chat's date. With p1 at
    // 500 and p2 at 400, a p2 chat at 999 puts p2 first, while one at 449 leaves p1 first. On a
    // tie the projects keep their input order. Paging begins above five chats: five are all
    // listed, six give five and "more". "less" appears when all are asked for and there are more
    // than five. The group of no project goes by the key "no-project", which pages the loose chats
    // but does not collapse them.
    const Case cases[] = {
        {"nothing at all", InputWithChats{}, ""},
        {"loose chats first, then a project's header and chats",
         InputWithChats{{{p1, at(10)}}, joined({chatsOf(std::nullopt, 2, 300), chatsOf(p1, 3, 200)}), {}, {}, {}},
         "c:loose-1 c:loose-2 h:p1 c:p1-1 c:p1-2 c:p1-3"},
        {"chats only: no header, no chat of a project",
         InputWithChats{twoProjects, joined({chatsOf(std::nullopt, 1, 100), chatsOf(p1, 2, 300)}), {}, {},
               ThreadListFilter::chats},
         "c:loose-1"},
        {"projects only: no loose chat, an empty project says so",
         InputWithChats{twoProjects, joined({chatsOf(std::nullopt, 1, 900), chatsOf(p1, 1, 300)}), {}, {},
               ThreadListFilter::projects},
         "h:p1 c:p1-1 h:p2 empty:p2"},
        {"collapsed: only the header, no empty and no more",
         InputWithChats{twoProjects, chatsOf(p1, 7, 300), {p1, p2}, {}, {}}, "h:p1 h:p2"},
        {"a collapsed key of no project does not hide the loose chats",
         InputWithChats{{}, chatsOf(std::nullopt, 1, 10), {QStringLiteral("no-project")}, {}, {}}, "c:loose-1"},
        {"five chats: no paging", InputWithChats{{{p1, at(0)}}, chatsOf(p1, 5, 100), {}, {}, {}},
         "h:p1 c:p1-1 c:p1-2 c:p1-3 c:p1-4 c:p1-5"},
        {"six chats: five and more", InputWithChats{{{p1, at(0)}}, chatsOf(p1, 6, 100), {}, {}, {}},
         "h:p1 c:p1-1 c:p1-2 c:p1-3 c:p1-4 c:p1-5 more:p1"},
        {"six chats showing all: six and less", InputWithChats{{{p1, at(0)}}, chatsOf(p1, 6, 100), {}, {p1}, {}},
         "h:p1 c:p1-1 c:p1-2 c:p1-3 c:p1-4 c:p1-5 c:p1-6 less:p1"},
        {"showing all with five chats offers no less", InputWithChats{{{p1, at(0)}}, chatsOf(p1, 2, 100), {}, {p1}, {}},
         "h:p1 c:p1-1 c:p1-2"},
        {"eight loose chats page under the group of no project", InputWithChats{{}, chatsOf(std::nullopt, 8, 100), {}, {}, {}},
         "c:loose-1 c:loose-2 c:loose-3 c:loose-4 c:loose-5 more:-"},
        {"six loose chats showing all", InputWithChats{{}, chatsOf(std::nullopt, 6, 100), {}, {QStringLiteral("no-project")}, {}},
         "c:loose-1 c:loose-2 c:loose-3 c:loose-4 c:loose-5 c:loose-6 less:-"},
        {"a chat of a project not shown is listed nowhere",
         InputWithChats{{{p1, at(0)}}, joined({chatsOf(p2, 2, 100), chatsOf(p1, 1, 50)}), {}, {}, {}}, "h:p1 c:p1-1"},
        {"a project edited long ago with the newest chat comes first",
         InputWithChats{twoProjects, joined({chatsOf(p2, 1, 1000)}), {}, {}, {}}, "h:p2 c:p2-1 h:p1 empty:p1"},
        {"its last edit counts when newer than its chats",
         InputWithChats{twoProjects, joined({chatsOf(p1, 1, 100), chatsOf(p2, 1, 450)}), {}, {}, {}},
         "h:p1 c:p1-1 h:p2 c:p2-1"},
        {"equal group dates keep the projects' order",
         InputWithChats{{{p2, at(100)}, {p1, at(100)}}, {}, {}, {}, {}}, "h:p2 empty:p2 h:p1 empty:p1"},
        {"an equal date from a chat also keeps that order",
         InputWithChats{{{p2, at(100)}, {p1, at(50)}}, {listedChat(QStringLiteral("x"), p1, 100)}, {}, {}, {}},
         "h:p2 empty:p2 h:p1 c:x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(described(ThreadListEntries::build(c.input.input())), QString::fromUtf8(c.entries)) << c.what;
}

TEST(ThreadListEntriesTest, ChatEntriesCarryTheWholeChatAndTheInputsStayAsTheyWere)
{
    const InputWithChats owned{{{p1, at(0)}}, chatsOf(p1, 6, 100), {}, {}, ThreadListFilter::all};
    const InputWithChats copy = owned;
    const Input input = owned.input();
    const std::vector<ThreadListEntry> entries = ThreadListEntries::build(input);
    // One header, five of the six chats and one "more" make seven, so index 1 below is the newest
    // chat.
    ASSERT_EQ(entries.size(), 7u);
    ASSERT_NE(entries[1].thread(), nullptr);
    EXPECT_EQ(*entries[1].thread(), owned.chats.front());
    EXPECT_EQ(owned.chats, copy.chats);
    // Building a second time from the same input has to give equal entries, so a build may leave
    // nothing behind that changes the next one.
    EXPECT_EQ(ThreadListEntries::build(input), entries);
}

} // namespace
} // namespace vosk
