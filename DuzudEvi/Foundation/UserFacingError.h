#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

namespace duzudevi {

// Base of every error family: a plain sentence for the person and a
// snake_case code for logs.
class UserFacingError : public std::exception {
public:
    UserFacingError(QString message, QString code);

    const QString& message() const { return m_message; }
    const QString& code() const { return m_code; }
    const char* what() const noexcept override { return m_utf8Message.constData(); }

    // The sentence of one of ours, else the exception's what().
    static QString descriptionOf(const std::exception& error);

private:
    QString m_message;
    QString m_code;
    QByteArray m_utf8Message;
};

} // namespace duzudevi
