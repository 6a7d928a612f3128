#pragma once

#include "Core/Browser/PagePlacement.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QSizeF>

#include <optional>

namespace vosk {

class WebPageEngine;

// A view that can show a browser page (a browser panel's live view), as
// the page's placement drives it: the placement tells it when the page is
// its to show, how to lay it out, and when it has gone elsewhere. A page is
// in at most one host at a time. GUI thread.
class WebPageHost {
public:
    virtual ~WebPageHost() = default;

    // The host as an object: the placement holds it weakly through it and
    // asks the window states about it.
    virtual QObject* hostObject() = 0;
    // The host's size in points.
    virtual QSizeF hostSize() const = 0;
    // The page is this host's now (or still), laid out at `pageSize` and
    // shown at `fit` inside the host.
    virtual void showPage(WebPageEngine& page, QSize pageSize, const PageFit& fit) = 0;
    // The page has gone to another place.
    virtual void releasePage() = 0;
    // What the host shows of the page now, taken from the screen as it is;
    // none while the host is hidden, or when the shown page is smaller than
    // one point either way.
    virtual std::optional<QImage> picture() const = 0;
    // Whether the person's mouse, touch and keys reach the page.
    virtual void setPageTakesInput(bool takes) = 0;
    // Gives the page the keyboard.
    virtual void focusPage() = 0;
};

} // namespace vosk
