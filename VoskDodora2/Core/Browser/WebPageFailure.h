#pragma once

#include "Core/Browser/WebPageMode.h"
#include "Foundation/UserFacingError.h"

#include <QString>

#include <optional>

namespace vosk {

// Why a browser page did not do what was asked of it: a load that failed or
// ran out of time, a picture that could not be taken, a page script that
// failed or ran out of time. Failures of time and pictures carry the page's
// mode at the moment they happened; the others carry the engine's message.
class WebPageFailure : public duzudevi::UserFacingError {
public:
    enum class Kind { loadFailed, loadTimedOut, snapshotFailed, scriptFailed, scriptTimedOut };

    static WebPageFailure loadFailed(QString message);
    static WebPageFailure loadTimedOut(WebPageMode mode);
    static WebPageFailure snapshotFailed(WebPageMode mode);
    static WebPageFailure scriptFailed(QString message);
    static WebPageFailure scriptTimedOut(WebPageMode mode);

    Kind kind() const { return m_kind; }
    // The engine's message of a failed load or script; none for the others.
    const std::optional<QString>& detail() const { return m_detail; }
    // The page's mode of a time-out or a failed picture; none for the others.
    const std::optional<WebPageMode>& mode() const { return m_mode; }

    bool operator==(const WebPageFailure& other) const
    {
        return m_kind == other.m_kind && m_detail == other.m_detail && m_mode == other.m_mode;
    }

private:
    WebPageFailure(Kind kind, QString sentence, std::optional<QString> detail, std::optional<WebPageMode> mode);

    Kind m_kind;
    std::optional<QString> m_detail;
    std::optional<WebPageMode> m_mode;
};

} // namespace vosk
