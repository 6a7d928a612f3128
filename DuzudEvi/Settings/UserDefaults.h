#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <mutex>
#include <optional>

namespace duzudevi {

// The person's preferences that outlive the process, under fixed key names.
// One JSON file, written atomically through QSettings in a JSON format of our
// own, so that every value comes back with its type in a new process (the INI
// format would hand back every value as text). A value is a Boolean, an
// integer, a floating-point number, a text, a list of texts, or a list or map
// of such values.
//
// Any thread may use it at once: every call works on its own QSettings
// object, which Qt keeps consistent across objects on the same file. A file
// that cannot be read (it does not decode, or cannot be opened or read: no
// permission, a folder in its place, an I/O error) is reported with the
// reason and kept: reads then give nothing, and writes are refused rather
// than replace it. Every write that takes effect is announced through
// UserDefaultsChanges, so views redraw when a shared choice changes.
class UserDefaults {
public:
    static inline const char* const pathVariable = "TARNWICK_SETTINGS_PATH";

    // The file named by TARNWICK_SETTINGS_PATH, else
    // <XDG config folder>/Tarnwick/Tarnwick.json.
    static QString defaultFilePath();

    // The application-wide instance over defaultFilePath(), made on first use.
    static std::shared_ptr<UserDefaults> shared();
    // Replaces the shared instance; nullptr makes the next shared() start
    // afresh. For tests.
    static void setSharedForTesting(std::shared_ptr<UserDefaults> instance);

    explicit UserDefaults(QString filePath = defaultFilePath());

    const QString& filePath() const { return m_filePath; }

    // QSettings holds a lock file beside the file while it saves; a save
    // killed midway leaves it behind, and a kill while a stale one is removed
    // leaves QLockFile's lock of that removal. Removes each when its owner is
    // gone, as QLockFile judges that, or when it names no owner and no process
    // holds it; never one a live process holds, however old. The launch calls
    // it before anything writes settings.
    void removeStaleWriteLock() const;

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant value(const QString& key) const;
    // Each gives nothing when the value is missing or of another kind.
    std::optional<QString> string(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;
    // Integers count as numbers too.
    std::optional<double> number(const QString& key) const;
    std::optional<QStringList> stringList(const QString& key) const;
    std::optional<QVariantMap> map(const QString& key) const;
    // Whether a value is stored; registered defaults do not count.
    bool contains(const QString& key) const;

    // Stores the value and writes the file at once. False, and logged, when
    // the value is of a kind that cannot be stored (nothing changes) or the
    // file could not be written (the value is kept in memory and goes into
    // the file with the next write that succeeds).
    bool setValue(const QString& key, const QVariant& value);
    // Removes the stored value and writes the file; false when that failed.
    bool remove(const QString& key);

    // Values that read in place of missing ones. They are never written and
    // last as long as this object; a later call adds to or replaces them.
    // Values of a kind the file cannot hold are left out.
    void registerDefaults(const QVariantMap& defaults);

private:
    bool write(const QString& key, const std::optional<QVariant>& value);
    // Why the file could not be read, when the settings could not get at it.
    std::optional<QString> noteAccess(const QSettings& settings) const;

    QString m_filePath;
    mutable std::mutex m_readFailureMutex;
    mutable std::optional<QString> m_reportedReadFailure;
    mutable std::mutex m_registeredDefaultsMutex;
    QVariantMap m_registeredDefaults;
};

} // namespace duzudevi
