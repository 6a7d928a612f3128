#pragma once

#include "Storage/AgentScope.h"
#include "ToolEngine/AppStateFolders.h"
#include "ToolEngine/ToolTargetPath.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace duzudevi {

// Where one call of a file tool may change files, judged on the item it
// actually writes: its real path, the parent folder's links resolved and a
// final link followed only where the tool writes through it. That item must
// lie in one of the chat's folders or in a folder the person allowed for the
// call, outside the app's own state, and nowhere at or below a protected name
// (".git" is left to the git tools). Path texts in the sentences are the
// model's own.
class ToolWriteReach {
public:
    // allowedFolders: the folders outside the chat's folders that the person
    // allowed this call to change, as they were asked about.
    ToolWriteReach(const AgentScope& scope, const QStringList& allowedFolders);

    // True when the real path lies in one of the chat's folders or an allowed folder.
    bool reaches(const QString& written) const;
    // Why the item at the real path may not be written; none when it may.
    std::optional<QString> refusal(const QString& written, const QString& pathText) const;
    // The same for the item a final link leads to (a canonical path): the
    // sentence says that the path is a link and where it leads.
    std::optional<QString> linkRefusal(const QString& linkTarget, const QString& pathText) const;
    // The refusal for a target that the tool changes without following a
    // final link: its path as the model named it and its real path.
    std::optional<QString> targetRefusal(const ToolTargetPath::Target& target, const QString& pathText) const;

    // Why no file tool writes at the path (standardized or real): one of its
    // components is a protected name. None when none is.
    static std::optional<QString> protectedNameRefusal(const QString& path, const QString& pathText);

private:
    // subject: the model's path, or what its link leads to, as a sentence begins.
    std::optional<QString> refusalOf(const QString& written, const QString& subject) const;

    AppStateFolders m_appState;
    QStringList m_writableFolders;
};

} // namespace duzudevi
