/*
 * Sorts the chats into one bucket per project and one for loose chats in a single pass, then
 * writes the entries out bucket by bucket. Chats are not sorted here: the buckets keep the input's
 * newest-first order, and the dates of the groups rely on it. The filter decides which buckets
 * exist, while collapsed and showing-all keys only affect what is written for a group.
 */
#include "Screens/Sidebar/ThreadListEntries.h"

#include <QHash>

#include <algorithm>

namespace vosk {

using duzudevi::ChatThread;

namespace {

using Bucket = std::vector<const ChatThread*>;

// The control's own row counts in neither length. Five chats give five rows and no control; six
// give five rows and "more", or all six and "less" when the group's key is in showingAllKeys.
void appendPaged(std::vector<ThreadListEntry>& entries, const Bucket& bucket, const ThreadListEntry::Group& group,
                 const QSet<QString>& showingAllKeys)
{
    const bool paged = static_cast<int>(bucket.size()) >= ThreadListEntries::pagingThreshold;
    const bool showsAll = paged && showingAllKeys.contains(group.key());
    const size_t shown = paged && !showsAll ? size_t(ThreadListEntries::shortListLength) : bucket.size();
    for (size_t index = 0; index < shown; ++index)
        entries.push_back(ThreadListEntry::chat(*bucket[index]));
    if (paged)
        entries.push_back(showsAll ? ThreadListEntry::less(group) : ThreadListEntry::more(group));
}

// Borrows from the input and from the hash of buckets, so sorting the groups moves pointers, not
// chats.
struct GroupRecord {
    const ThreadListEntries::Project* project;
    const Bucket* bucket;
    duzudevi::Date date;
};

} // namespace

std::vector<ThreadListEntry> ThreadListEntries::build(const Input& input)
{
    const bool projectsInPlay = input.filter != ThreadListFilter::chats;
    const bool looseChatsInPlay = input.filter != ThreadListFilter::projects;

    // Keyed by views of the projects' ids, so that finding a chat's group copies no string.
    QHash<QStringView, Bucket> projectBuckets;
    if (projectsInPlay) {
        projectBuckets.reserve(qsizetype(input.projects.size()));
        for (const Project& project : input.projects)
            projectBuckets.insert(project.id, {});
    }
    Bucket looseChats;
    for (const duzudevi::ListedChat& chat : input.chats) {
        if (!chat.projectID) {
            if (looseChatsInPlay)
                looseChats.push_back(chat.thread);
            continue;
        }
        // A chat of a project that is not shown (filtered out, or still hidden while it is added) is listed nowhere.
        if (const auto bucket = projectBuckets.find(*chat.projectID); bucket != projectBuckets.end())
            bucket->push_back(chat.thread);
    }

    std::vector<ThreadListEntry> entries;
    // Loose chats are paged like a group but get no header, and no entry at all when there are
    // none.
    appendPaged(entries, looseChats, ThreadListEntry::Group{}, input.showingAllKeys);
    if (!projectsInPlay)
        return entries;

    std::vector<GroupRecord> groups;
    groups.reserve(input.projects.size());
    for (const Project& project : input.projects) {
        // Each project got a bucket above, so the lookup always finds one. The hash must take no
        // more insertions from here on, since they could move the buckets that the records point
        // to.
        const Bucket& bucket = *projectBuckets.constFind(QStringView(project.id));
        // The first chat is the bucket's newest, so it alone is compared. A project edited on day
        // 3 with chats updated on days 5 and 2 is dated day 5.
        const duzudevi::Date date =
            bucket.empty() ? project.lastEditedDate : std::max(project.lastEditedDate, bucket.front()->updatedAt);
        groups.push_back({&project, &bucket, date});
    }
    // Stable: equal dates keep the projects' own order.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const GroupRecord& a, const GroupRecord& b) { return a.date > b.date; });

    for (const GroupRecord& record : groups) {
        const ThreadListEntry::Group group{record.project->id};
        entries.push_back(ThreadListEntry::header(group));
        if (input.collapsedKeys.contains(group.key()))
            continue;
        if (record.bucket->empty())
            entries.push_back(ThreadListEntry::empty(group));
        else
            appendPaged(entries, *record.bucket, group, input.showingAllKeys);
    }
    return entries;
}

} // namespace vosk
