#pragma once

#include "Views/Markdown/OpenChatFileAction.h"
#include "Views/Markdown/SystemLinkOpener.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace vosk {

// What a tap on a link in a chat's text does. Answers are model output, which
// pages and files the agent read can steer, so only web and mail links go
// to the desktop: a link text can hide any address, and the desktop would
// start whatever program claims its scheme.
class MarkdownLinkHandler {
public:
    enum class Outcome {
        // Handed to the chat's file opener.
        openedChatFile,
        // A chat file link with no chat around it: nothing happens.
        discarded,
        // Handed to the desktop.
        openedBySystem,
        // Any other scheme, or another "tarnwick" link: not opened.
        refused,
    };

    // `accountWebHost`: taps on links to this host (lower case) are counted;
    // empty counts none.
    MarkdownLinkHandler(SystemLinkOpener opener, QString accountWebHost);

    Outcome handle(const QUrl& link, const std::optional<OpenChatFileAction>& openChatFile) const;

    // Whether the desktop may open the link: http, https and mailto.
    static bool isForTheSystem(const QUrl& link);

private:
    SystemLinkOpener m_opener;
    QString m_accountWebHost;
};

} // namespace vosk
