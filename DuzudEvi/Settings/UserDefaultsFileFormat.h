#pragma once

#include <QSettings>
#include <QVariant>
#include <optional>

namespace duzudevi {

// The QSettings file format of the user defaults: one JSON object of key and
// value, written with indents and sorted keys. Values keep their kind across
// a restart: Boolean, integer (64 bits), floating-point number, text, list
// of texts, and lists and maps of these.
//
// A file that is not such an object is reported once per change on disk and
// remembered as unreadable: until it reads again, writing it is refused, so
// a damaged file is never replaced by the few values set since.
class UserDefaultsFileFormat {
public:
    // Registered with QSettings on first use.
    static QSettings::Format format();

    // The value as it will read back from the file, or nothing when it is of
    // a kind the file cannot hold (a byte array, a date, NaN, ...).
    static std::optional<QVariant> storedForm(const QVariant& value);

    // Logs that the file could not be read and is kept as it is.
    static void reportUnreadable(const QString& path, const QString& problem);
};

} // namespace duzudevi
