#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// Every name below a folder as it stood when the snapshot was taken, with
// each file's bytes and each link's target (links are never followed), for
// a test to show that nothing there changed.
class FolderSnapshot {
public:
    explicit FolderSnapshot(QString folder);

    const QString& folder() const { return m_folder; }
    // The names changed, made or gone since the snapshot; empty when none.
    QStringList changes() const;

private:
    QString m_folder;
    QMap<QString, QByteArray> m_contents;
};

} // namespace testsupport
