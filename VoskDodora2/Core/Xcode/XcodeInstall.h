#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// One Xcode: its developer folder (handed to its tools as DEVELOPER_DIR)
// and the version its "version.plist" gives, kept exactly as read.
struct XcodeInstall {
    QString developerDirectory;
    QString version;

    // The leading whole number of the version; 0 when there is none.
    int majorVersion() const;

    // A folder ending in ".app/Contents/Developer" whose bundle has a
    // readable version; none otherwise.
    static std::optional<XcodeInstall> fromDeveloperDirectory(const QString& path);
    // Every Xcode the search tool and the applications folder know, newest first.
    static QCoro::Task<std::vector<XcodeInstall>> installed();

    bool operator==(const XcodeInstall&) const = default;
};

// Versions compared with digit runs read as numbers: 10.0 is above 9.0.
bool versionIsAbove(const QString& left, const QString& right);

} // namespace vosk
