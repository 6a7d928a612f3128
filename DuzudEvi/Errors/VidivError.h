#pragma once

#include "Conversation/ResumableChatPauseReason.h"
#include "Foundation/UserFacingError.h"

#include <QString>
#include <exception>
#include <optional>

namespace duzudevi {

// The error with which an agent request ends when it does not end with an
// answer. message() is the sentence shown to the person; code() is the
// snake_case code written to logs as "error_code".
class VidivError : public UserFacingError {
public:
    enum class Kind {
        serviceError,
        networkError,
        apiError,
        decodingError,
        executionError,
        requestPaused,
        configurationError,
        projectNotFound,
        invalidResponse,
        noData,
        maxRoundsExceeded,
        serverOverloaded,
        contextWindowExceeded,
    };

    static VidivError serviceError(const QString& message);
    // The underlying error is kept as its description: a Qt error string, or
    // a caught exception's (the sentence of one of ours, else its what()).
    static VidivError networkError(const QString& underlyingDescription);
    static VidivError networkError(const std::exception& underlying);
    static VidivError apiError(qint64 statusCode, const QString& message, const QString& providerName);
    static VidivError decodingError(const QString& underlyingDescription);
    static VidivError decodingError(const std::exception& underlying);
    static VidivError executionError(const QString& underlyingDescription);
    static VidivError executionError(const std::exception& underlying);
    static VidivError requestPaused(ResumableChatPauseReason reason, const QString& message);
    static VidivError configurationError();
    static VidivError projectNotFound();
    static VidivError invalidResponse();
    static VidivError noData();
    static VidivError maxRoundsExceeded();
    static VidivError serverOverloaded();
    static VidivError contextWindowExceeded();

    Kind kind() const { return m_kind; }
    const QString& errorDescription() const { return message(); }
    const QString& telemetryCode() const { return code(); }

    // The case's own text: the message of serviceError, apiError and
    // requestPaused, or the underlying error's description; empty otherwise.
    const QString& detail() const { return m_detail; }
    // Present for apiError only.
    std::optional<qint64> statusCode() const { return m_statusCode; }
    const QString& providerName() const { return m_providerName; }
    // Present for requestPaused only.
    std::optional<ResumableChatPauseReason> pauseReason() const { return m_pauseReason; }

private:
    VidivError(Kind kind, const QString& description, const QString& code, QString detail = {});

    Kind m_kind;
    QString m_detail;
    std::optional<qint64> m_statusCode;
    QString m_providerName;
    std::optional<ResumableChatPauseReason> m_pauseReason;
};

} // namespace duzudevi
