#pragma once

#include "Packs/PackToolOutcome.h"

#include <QByteArray>
#include <QString>
#include <exception>

namespace vosk {

// A refusal or failure of an operation that pack tools share, worded for the
// model; the pack answers it as a failed outcome with this message.
class ToolFailure : public std::exception {
public:
    explicit ToolFailure(QString message);

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8Message.constData(); }

    PackToolOutcome outcome() const { return PackToolOutcome::failure(m_message); }

private:
    QString m_message;
    QByteArray m_utf8Message;
};

} // namespace vosk
