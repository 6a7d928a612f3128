#pragma once


#include "Core/Browser/WebPageFailure.h"

#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace vosk {

// The sentences of browse results that tell the model the state of the
// page: where the viewport is, which mode painted it, and what page it is.
// No address in them carries a query or fragment, where tokens live.
class BrowseResultText {
public:
    // The page as a result describes it.
    struct Page {
        std::optional<QUrl> url;
        QString title;
        bool isStatic = false;
        bool isPhone = false;
        bool isLandscape = false;
        QSizeF size;
    };

    // "; the viewport shows y to ... points" from a script's answer; empty
    // when the answer has no scroll position.
    static QString viewportText(const QVariantMap& answer);
    // The sentence that says the app went to the background or came back
    // since the last call.
    static QString modeChange(bool isStatic);
    // A line break and "Page: " with the address, title, mode, viewport and size.
    static QString pageDescription(const Page& page);
    // What a picture painted in the background can and cannot show.
    static QString staticRendering();
    static QString flatPicture();
    static QString noPageOpen();
    // The sentence for the model when the page failed.
    static QString failureText(const WebPageFailure& failure);
    // The address as results name it: without query and fragment.
    static QString shownAddress(const QUrl& url);
};

} // namespace vosk
