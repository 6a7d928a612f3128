#pragma once

#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include "Foundation/UserFacingError.h"

#include <QCoroTask>
#include <QString>
#include <functional>

namespace radureriredad {

class TemporaryDirectoryError : public duzudevi::UserFacingError {
public:
    static TemporaryDirectoryError creationFailed(const QString& folder);

private:
    using UserFacingError::UserFacingError;
};

// A component's own scratch folder, "$TMPDIR/DOD/<UUID>", with fresh
// UUID-named folders inside. Both levels are private to this user (0700),
// and a "DOD" that another user owns is refused: on a shared /tmp no one else
// may read or plant what the service keeps there. The root goes when its
// owner ends, and "DOD" with it once no other root is left in it.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(LoggerPointer logger);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const QString& rootTemporaryDirectory() const { return m_root; }
    // Made at once; a failure is logged and the path returned anyway.
    QString temporaryDirectory() const;
    // Named but not made.
    QString ephemeralTemporaryDirectory() const;
    // Runs the work with a fresh folder and removes it afterwards, whether
    // the work returned or threw. Throws TemporaryDirectoryError when the
    // folder cannot be made.
    QCoro::Task<> withTemporaryDirectory(std::function<QCoro::Task<>(QString)> work) const;
    void cleanOnExit() const;

    // A file URL's text, as the messages show folders.
    static QString urlDescription(const QString& path);

private:
    QString newChildPath() const;

    LoggerPointer m_logger;
    QString m_root;
};

} // namespace radureriredad
