#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QPointer>

#include <optional>

namespace vosk {

class WebPageSession;

// A picture of a chat's page for the workspace's screenshot and annotation
// features, with a fingerprint that tells whether two pictures show the
// same pixels.
struct BrowserScreenshot {
    QImage image;
    // SHA-256 over "<width>x<height>" and the RGBA pixels; none when it
    // could not be computed.
    std::optional<QByteArray> fingerprint;

    // Equal exactly for pictures of the same pixel size whose pixels, drawn
    // in sRGB as premultiplied RGBA, are equal; none for a picture without
    // pixels.
    static std::optional<QByteArray> fingerprintOf(const QImage& image);
    // fingerprintOf() on a worker thread.
    static QCoro::Task<std::optional<QByteArray>> fingerprintInBackground(QImage image);

    // The page as the person sees it: a fresh picture while it is shown,
    // else the picture of its last render, which may be older than the page.
    // None for a blank page, a failed picture or a page never pictured.
    static QCoro::Task<std::optional<BrowserScreenshot>> capture(QPointer<WebPageSession> page);
};

} // namespace vosk
