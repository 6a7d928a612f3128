#pragma once

#include <QSet>
#include <QString>

#include <exception>

namespace vosk {

// The folders whose failure has been logged, so that a folder that keeps
// failing is logged once, and again only after it has succeeded. One set per
// kind of failure for the whole process; GUI thread only.
class LoggedFailures {
public:
    LoggedFailures(QString message, QString action);

    // Logs the failure at warning level unless the folder's failure is already logged.
    void report(const QString& folder, const std::exception& error);
    // The folder succeeded: its next failure is logged again.
    void clear(const QString& folder);
    bool contains(const QString& folder) const;

private:
    QString m_message;
    QString m_action;
    QSet<QString> m_folders;
};

} // namespace vosk
