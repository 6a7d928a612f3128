#pragma once

#include "Core/Browser/BrowsePageActions.h"
#include "Core/Browser/WebPageMode.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>

namespace vosk {

class WebPageSession;

// The picture of the page taken after a browse action, for the model: the
// JPEG, the mode that painted it, whether it came out as one flat colour,
// and the page's uncaught errors. The session keeps the picture with the
// action's note as its latest frame.
struct BrowsePicture {
    QByteArray jpeg;
    WebPageMode mode = WebPageMode::full;
    bool isOneColour = false;
    QString console;

    // Lets the page finish drawing and pictures it within the load limit;
    // throws WebPageFailure::snapshotFailed. Encoding runs off the GUI thread.
    static QCoro::Task<BrowsePicture> take(QPointer<WebPageSession> session, QString note,
        duzudevi::CancellationToken cancellation, BrowsePageActions::Timing timing);
    // Whether every pixel has the colour of the first.
    static bool isOneColourImage(const QImage& image);
};

} // namespace vosk
