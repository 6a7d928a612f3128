#pragma once

#include <QString>

#include <stdexcept>

namespace tarnwick::updater {

// Why an update step stopped: a sentence for the person, a snake_case code
// and, for the log only, what exactly was wrong.
class UpdateFailure : public std::runtime_error {
public:
    UpdateFailure(QString sentence, QString code, QString detail = {});

    const QString& sentence() const { return m_sentence; }
    const QString& code() const { return m_code; }
    const QString& detail() const { return m_detail; }

    static UpdateFailure unreachable(const QString& detail);
    static UpdateFailure unreadableFeed(const QString& detail);
    static UpdateFailure unsignedFeed(const QString& detail);
    static UpdateFailure damagedDownload(const QString& detail);
    static UpdateFailure notInstalled(const QString& detail);

private:
    QString m_sentence;
    QString m_code;
    QString m_detail;
};

} // namespace tarnwick::updater
