#pragma once

#include <QFile>
#include <QHash>
#include <QString>

namespace vosk::testing {

// The keys of a desktop entry or D-Bus service file (";" ends list values
// there, so it is not an INI file that QSettings reads).
inline QHash<QString, QString> desktopEntryKeys(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

} // namespace vosk::testing
