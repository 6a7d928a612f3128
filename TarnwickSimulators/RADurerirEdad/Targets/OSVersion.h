#pragma once

#include <QString>
#include <optional>

namespace radureriredad {

// An operating-system version's name as the runtime reports it.
struct OSVersionName {
    QString rawValue;
    bool operator==(const OSVersionName&) const = default;
};

// Major, minor and patch.
struct OperatingSystemVersion {
    qint64 major = 0;
    qint64 minor = 0;
    qint64 patch = 0;
    auto operator<=>(const OperatingSystemVersion&) const = default;
};

struct OSVersion {
    OSVersionName name;
    QString versionString;

    // Without a version string, the first word of the name that starts with
    // a digit ("iOS 17.2" gives "17.2"), else the empty text.
    OSVersion(OSVersionName name, std::optional<QString> versionString = std::nullopt);
    static OSVersion generic(const QString& name) { return OSVersion(OSVersionName{name}); }

    // Split at Unicode punctuation; a piece that is no integer counts as 0.
    static OperatingSystemVersion operatingSystemVersion(const QString& text);
    OperatingSystemVersion version() const { return operatingSystemVersion(versionString); }
    // By the version triples only; negative when this one is the smaller.
    int compare(const OSVersion& other) const;
    // "OS '<name>'".
    QString description() const { return QStringLiteral("OS '%1'").arg(name.rawValue); }

    bool operator==(const OSVersion&) const = default;
};

} // namespace radureriredad
