/*
 * Pins what makes two list entries the same row. An identity combines the entry's kind with its
 * payload, which is the chat's ID for a chat and the group for the other kinds. A chat's title and
 * date stay out of it, so a renamed or updated chat keeps its row. The tests compare identities
 * directly, read their parts back, and use them as keys in both Qt's and the standard library's
 * hashed sets.
 */
#include "Screens/Sidebar/ThreadListEntry.h"
#include "Screens/Sidebar/ThreadListFilter.h"

#include <QSet>
#include <gtest/gtest.h>

#include <unordered_set>

namespace vosk {
namespace {

using Entry = ThreadListEntry;
using Group = ThreadListEntry::Group;
using ThreadListEntryKind = ThreadListEntry::Kind;

// Title and update date are parameters so that a test can change them while the ID stays the same.
duzudevi::ChatThread identityChat(const QString& id, const QString& title, double updated)
{
    return duzudevi::ChatThread::make(id, title, duzudevi::Date::fromSecondsSinceReference(0),
                                      duzudevi::Date::fromSecondsSinceReference(updated));
}

TEST(ThreadListFilterTest, ListsEveryFilterInThePickersOrder)
{
    // Compares the order as well as the contents, so a reordered array fails.
    EXPECT_EQ(allThreadListFilters,
              (std::array{ThreadListFilter::all, ThreadListFilter::chats, ThreadListFilter::projects}));
}

TEST(ThreadListEntryTest, GroupKeyIsTheProjectIdOrNoProject)
{
    EXPECT_EQ(Group{}.key(), QStringLiteral("no-project"));
    EXPECT_EQ(Group{QStringLiteral("p1")}.key(), QStringLiteral("p1"));
    EXPECT_EQ(Group{}, Group{std::nullopt});
    // A null QString still fills the optional, so this group belongs to a project with an empty ID
    // and differs from the group of no project.
    EXPECT_NE(Group{}, Group{QString()}) << "an empty id is still an id";
}

TEST(ThreadListEntryTest, IdentitiesAreEqualExactlyWithTheSameCaseAndPayload)
{
    const Group p1{QStringLiteral("p1")};
    const Group p2{QStringLiteral("p2")};
    struct Case {
        const char* what;
        Entry a;
        Entry b;
        bool equal;
    };
    // Two of the cases guard against comparing by text alone. A project whose ID is literally
    // "no-project" has the same key as the group of no project, yet their headers differ. A chat
    // with the ID "p1" likewise differs from the header of project "p1".
    const Case cases[] = {
        {"header and more of one project", Entry::header(p1), Entry::more(p1), false},
        {"less and empty of one project", Entry::less(p1), Entry::empty(p1), false},
        {"headers of two projects", Entry::header(p1), Entry::header(p2), false},
        {"two headers of no project", Entry::header(Group{}), Entry::header(Group{}), true},
        {"header of no project and of a project", Entry::header(Group{}), Entry::header(p1), false},
        {"header of no project and of a project keyed no-project", Entry::header(Group{}),
         Entry::header(Group{QStringLiteral("no-project")}), false},
        {"a chat renamed and touched", Entry::chat(identityChat("c1", "Old", 1)),
         Entry::chat(identityChat("c1", "New", 99)), true},
        {"two chats", Entry::chat(identityChat("c1", "A", 1)), Entry::chat(identityChat("c2", "A", 1)), false},
        {"a chat whose id is a project's id, and that project's header", Entry::chat(identityChat("p1", "A", 1)),
         Entry::header(p1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a.id() == c.b.id(), c.equal);
        // Only equal identities are held to equal hashes; different ones are allowed to collide.
        if (c.equal) {
            EXPECT_EQ(qHash(c.a.id()), qHash(c.b.id()));
        }
    }
}

TEST(ThreadListEntryTest, IdentityCarriesTheEntrysKindAndPayload)
{
    const Group p1{QStringLiteral("p1")};
    const Entry chat = Entry::chat(identityChat("c1", "Title", 4));
    EXPECT_EQ(chat.kind(), ThreadListEntryKind::chat);
    EXPECT_EQ(chat.id().chatID(), QStringLiteral("c1"));
    // A chat's identity names no group and its entry returns a null group, while the other kinds
    // return a null thread. Callers can therefore tell the two apart by a null check.
    EXPECT_FALSE(chat.id().group().has_value());
    EXPECT_EQ(chat.group(), nullptr);
    ASSERT_NE(chat.thread(), nullptr);
    EXPECT_EQ(chat.thread()->title, QStringLiteral("Title"));

    for (const Entry& entry : {Entry::header(p1), Entry::more(p1), Entry::less(p1), Entry::empty(p1)}) {
        EXPECT_EQ(entry.id().kind(), entry.kind());
        EXPECT_EQ(entry.id().group(), p1);
        EXPECT_EQ(entry.thread(), nullptr);
    }
}

TEST(ThreadListEntryTest, IdentitiesOfAListAreDistinctInHashedSets)
{
    const Group p1{QStringLiteral("p1")};
    // The project "p1" appears in four kinds and once more as a chat's ID, so a hash or comparison
    // that ignored the kind would merge entries.
    const std::vector<Entry> entries{Entry::header(Group{}), Entry::header(p1), Entry::more(p1), Entry::less(p1),
                                     Entry::empty(p1), Entry::chat(identityChat("p1", "A", 1)),
                                     Entry::chat(identityChat("c2", "B", 1))};
    // QSet hashes through qHash and unordered_set through std::hash, so both containers are filled
    // to cover both hash functions.
    QSet<Entry::ID> hashed;
    std::unordered_set<Entry::ID> standard;
    for (const Entry& entry : entries) {
        hashed.insert(entry.id());
        standard.insert(entry.id());
    }
    EXPECT_EQ(hashed.size(), qsizetype(entries.size()));
    EXPECT_EQ(standard.size(), entries.size());
    // The lookup uses another title and date, and still has to find the chat stored as "B".
    EXPECT_TRUE(hashed.contains(Entry::chat(identityChat("c2", "Renamed", 7)).id()));
}

} // namespace
} // namespace vosk
