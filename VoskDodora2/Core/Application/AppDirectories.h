#pragma once

#include <QString>
#include <optional>

namespace vosk {

// The app's folder, "Tarnwick" under the user's data folder
// ($XDG_DATA_HOME, usually ~/.local/share), and its named sub-folders.
namespace AppDirectories {

inline const QString appFolderName = QStringLiteral("Tarnwick");

struct SubFolder {
    QString name;
    // Names the folder in log records.
    QString key;
};

inline const SubFolder userProjects{QStringLiteral("UserProjects"), QStringLiteral("userProjectsDirectory")};
inline const SubFolder meta{QStringLiteral("ZRMeta"), QStringLiteral("metaDirectory")};
inline const SubFolder chats{QStringLiteral("ZRChats"), QStringLiteral("chatsDirectory")};
inline const SubFolder integrations{QStringLiteral("ZRIntegrations"), QStringLiteral("integrationsDirectory")};

// The app folder's path, whether or not it exists.
QString appFolderPath();
// The app folder, made if needed; returned even when it could not be made
// (callers find out when they write).
QString applicationSupport();
// One sub-folder, made if needed; none when it could not be made, which is
// logged and also written to standard error, since at launch no logger is
// installed yet.
std::optional<QString> ensure(const QString& name, const QString& key);

} // namespace AppDirectories
} // namespace vosk
