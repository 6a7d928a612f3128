/*
 * Turns the page a session holds into a JPEG for the model. take waits for the page to settle,
 * races the snapshot against the load limit, encodes the image and tests it for a second colour on
 * a background thread, then leaves the frame with the session. The session can end during a wait,
 * so its pointer goes through livePage before each use.
 */
#include "Core/Browser/BrowsePicture.h"

#include "Core/Browser/WebPageSession.h"
#include "Foundation/BackgroundWork.h"

#include <QBuffer>
#include <QImageWriter>

namespace vosk {

namespace {

constexpr int jpegQuality = 80;

struct Encoded {
    QByteArray jpeg;
    bool isOneColour = false;
};

Encoded encoded(const QImage& image)
{
    Encoded result;
    QBuffer buffer(&result.jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    // JPEG holds no transparency, so the pixels go to RGB32 first; the colour test below still
    // reads the original image.
    writer.write(image.convertToFormat(QImage::Format_RGB32));
    result.isOneColour = BrowsePicture::isOneColourImage(image);
    return result;
}

} // namespace

bool BrowsePicture::isOneColourImage(const QImage& image)
{
    if (image.isNull())
        return true;
    // One known format makes each scan line an array of QRgb, which the cast below relies on.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

QCoro::Task<BrowsePicture> BrowsePicture::take(QPointer<WebPageSession> session, QString note,
    duzudevi::CancellationToken cancellation, BrowsePageActions::Timing timing)
{
    QCoro::Task<> settling = BrowsePageActions::livePage(session).settle();
    co_await std::move(settling);
    // Read before the snapshot, so a failure and a finished picture name the same mode.
    const WebPageMode mode = BrowsePageActions::livePage(session).mode();
    TimeoutRacers::Operation<QImage> picturing = [session](duzudevi::CancellationToken) {
        return BrowsePageActions::livePage(session).snapshot(1);
    };
    QCoro::Task<QImage> racing = withTimeout<QImage>(BrowsePageActions::loadLimit, WebPageFailure::snapshotFailed(mode),
        std::move(picturing), std::move(cancellation), std::move(timing.sleep));
    const QImage image = co_await std::move(racing);
    std::function<Encoded()> encoding = [image] { return encoded(image); };
    const Encoded picture = co_await duzudevi::runInBackground(std::move(encoding));
    WebPageSession& page = BrowsePageActions::livePage(session);
    page.setLatestFrame(WebPageFrame{image, note, duzudevi::Date::now()});
    co_return BrowsePicture{picture.jpeg, mode, picture.isOneColour, page.log().report(0)};
}

} // namespace vosk
