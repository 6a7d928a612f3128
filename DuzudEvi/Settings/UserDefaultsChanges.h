#pragma once

#include <QObject>
#include <QString>

namespace duzudevi {

// Tells views that a setting was written, so that every open window redraws
// when another one (or the code behind it) changes a shared choice. The
// notice always arrives on the application's thread, after the write.
class UserDefaultsChanges final : public QObject {
    Q_OBJECT

public:
    // The one notice of the process; every UserDefaults write goes through it.
    static UserDefaultsChanges& shared();

    // Announces a write of the key: at once on the application's thread,
    // queued to it from any other thread.
    void announce(const QString& key);

signals:
    void changed(const QString& key);

private:
    UserDefaultsChanges() = default;
};

} // namespace duzudevi
