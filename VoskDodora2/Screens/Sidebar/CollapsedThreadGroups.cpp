/*
 * Turns the set of collapsed group keys into one line-separated text in the user defaults and
 * back. A change runs as read, then toggled or removing, then write; no state is held here, and
 * the two set operations return a new set without storing it. A group's key comes from
 * ThreadListEntry::Group, so the same project always toggles the same entry.
 */
#include "Screens/Sidebar/CollapsedThreadGroups.h"

#include "Settings/UserDefaults.h"
#include "Screens/Sidebar/ThreadListEntry.h"

#include <QStringList>

#include <algorithm>

namespace vosk {

QSet<QString> CollapsedThreadGroups::decode(const QString& stored)
{
    const QStringList keys = stored.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return {keys.begin(), keys.end()};
}

// A QSet has no stable order, so sorting makes equal sets give equal text: {"b", "a"} and {"a",
// "b"} both become "a", line feed, "b". A key must not hold a line feed itself, or decode would
// split it in two.
QString CollapsedThreadGroups::encode(const QSet<QString>& keys)
{
    QStringList sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted.join(QLatin1Char('\n'));
}

QSet<QString> CollapsedThreadGroups::toggled(QSet<QString> keys, const std::optional<QString>& projectID)
{
    const QString key = ThreadListEntry::Group{projectID}.key();
    // remove() reports whether the key was there, so one lookup both takes it out and tells
    // whether to insert.
    if (!keys.remove(key))
        keys.insert(key);
    return keys;
}

QSet<QString> CollapsedThreadGroups::removing(QSet<QString> keys, const QList<QString>& removed)
{
    for (const QString& key : removed)
        keys.remove(key);
    return keys;
}

QSet<QString> CollapsedThreadGroups::read(const duzudevi::UserDefaults& defaults)
{
    return decode(defaults.string(defaultsKey).value_or(QString()));
}

bool CollapsedThreadGroups::write(duzudevi::UserDefaults& defaults, const QSet<QString>& keys)
{
    return defaults.setValue(defaultsKey, encode(keys));
}

} // namespace vosk
