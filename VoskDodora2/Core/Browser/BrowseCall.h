#pragma once

#include "Core/Browser/BrowseAction.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Json/Json.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace vosk {

// One browse call's arguments, read leniently (a value of the wrong kind
// counts as absent) and checked, so that page work only ever sees a call
// it can carry out.
struct BrowseCall {
    using Checked = std::variant<BrowseCall, ToolFailure>;

    BrowseAction action = BrowseAction::look;
    // Open: the checked address, and the choices it was given.
    QUrl url;
    std::optional<QString> viewport;
    std::optional<bool> landscape;
    // Click, type, scroll, read: empty when not given.
    QString selector;
    QString target;
    // Click: -1 when not given.
    double x = -1;
    double y = -1;
    // Type.
    QString text;
    bool submit = false;
    // Scroll.
    QString direction = QStringLiteral("down");
    double pages = 1;
    // Read: the whole part of "offset".
    qint64 offset = 0;
    // Foreground: what the notification says.
    QString message;

    // The call, or the refusal of its first failing check. The address of
    // open is checked first, its viewport after it.
    static Checked checked(const duzudevi::Json& parameters);
    // The status line of a browse call while it runs or after it; none for
    // an action outside the list.
    static std::optional<QString> statusLine(const duzudevi::Json& parameters, bool finished);
};

} // namespace vosk
