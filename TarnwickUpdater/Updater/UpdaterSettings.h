#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarnwick::updater {

// What one build of the plug-in is configured with.
struct UpdaterSettings {
    // The feed that applies unless internal builds are followed; empty: updates are off.
    QString feedUrl;
    // The feed of internal builds, handed on unchanged; empty: there is none.
    QString internalFeedUrl;
    // Raw 32-byte Ed25519 keys that may sign the feed; none: nothing is ever installed.
    QList<QByteArray> publicKeys;
    // The version of the running program.
    QString currentVersion;
    // The running program, whose install an update replaces.
    QString programPath;
};

// The keys of a comma-separated Base64 list; entries that are not 32-byte keys are left out.
QList<QByteArray> publicKeysFromText(const QString& text);

} // namespace tarnwick::updater
