#pragma once

#include "Storage/AgentScope.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace duzudevi {

// The application's own state, which no tool changes: its data folder apart
// from the folders the tools work in there (the projects folder, the chat's
// scratchpad), and its settings folder. Paths are compared canonical.
class AppStateFolders {
public:
    explicit AppStateFolders(const AgentScope& scope);

    // True when the canonical path lies in the app's state.
    bool liesIn(const QString& path) const;
    // True when the canonical path is or holds one of the app's state folders.
    bool holds(const QString& path) const;
    // Why the item at the canonical path may not be changed; none when it
    // may. The sentences begin with the subject, such as the quoted path.
    std::optional<QString> refusal(const QString& path, const QString& subject) const;

    static QString liesInRefusal(const QString& subject);
    static QString holdsRefusal(const QString& subject);
    // A path canonical when its links lead somewhere, else standardized.
    static QString canonicalOrSelf(const QString& path);

private:
    QStringList m_stateFolders;
    QStringList m_toolFolders;
};

} // namespace duzudevi
