#pragma once

#include <QString>

namespace tarnwick::updater {

// The version the person chose to skip, kept in a small JSON file so that
// automatic checks stay quiet about it after a relaunch.
class SkippedVersion {
public:
    explicit SkippedVersion(QString filePath);

    // Empty when none was skipped or the file cannot be read.
    QString read() const;
    void write(const QString& version) const;

    // "<data folder>/Tarnwick/Updater.json".
    static QString defaultFilePath();

private:
    QString m_filePath;
};

} // namespace tarnwick::updater
