#pragma once

#include <QString>

namespace duzudevi {

// Fixed names of chat and project storage.
struct DuzudEviConstants {
    static inline const QString projectFileName = QStringLiteral("project.json");
    static inline const QString threadFileName = QStringLiteral("thread.json");
    static inline const QString historyFileName = QStringLiteral("history.json");
    static inline const QString resumableFileName = QStringLiteral("resumable.json");
    static inline const QString attachmentsDirectoryName = QStringLiteral("attachments");
    // A chat that still has this title and no transcript counts as blank.
    static inline const QString defaultChatTitle = QStringLiteral("Chat");
    static inline const QString defaultOpenAIModel = QStringLiteral("gpt-6-sol");
};

} // namespace duzudevi
