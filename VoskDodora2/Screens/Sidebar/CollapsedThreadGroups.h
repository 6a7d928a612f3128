#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace duzudevi {
class UserDefaults;
}

namespace vosk {

// The keys of the sidebar's collapsed thread groups, kept in the user
// defaults one per line, sorted, so that a collapse survives a restart. Keys
// of projects that are gone stay stored and match nothing.
class CollapsedThreadGroups {
public:
    static inline const QString defaultsKey = QStringLiteral("home.collapsedThreadGroups");

    // Empty lines are dropped; the empty text is the empty set.
    static QSet<QString> decode(const QString& stored);
    // Sorted ascending, joined by line feeds, with no trailing one.
    static QString encode(const QSet<QString>& keys);

    // The set with the group's key taken out when present, else put in.
    static QSet<QString> toggled(QSet<QString> keys, const std::optional<QString>& projectID);
    // The set without the given keys.
    static QSet<QString> removing(QSet<QString> keys, const QList<QString>& removed);

    // A stored value that is missing or not a text reads as no collapsed group.
    static QSet<QString> read(const duzudevi::UserDefaults& defaults);
    static bool write(duzudevi::UserDefaults& defaults, const QSet<QString>& keys);
};

} // namespace vosk
