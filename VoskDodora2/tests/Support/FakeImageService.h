#pragma once

#include "LoopbackHttpServer.h"
#include "Core/Roadmap/ImageServiceEndpoint.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

namespace vosk::testing {

// A PNG of the given size, for the image service to hand back.
inline QByteArray pngOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return buffer.data();
}

// The image service's icon route on loopback, under a proxy base address,
// answering what the test scripts; it is the account's service for the
// test's lifetime.
class FakeImageService {
public:
    static inline const QByteArray token = "proxy-token-1";

    FakeImageService()
    {
        m_server.route("POST", QStringLiteral("/proxy/images/icon"),
                       [this](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                           responder->respondJson(m_status, m_body);
                       });
        const QUrl base = m_server.url(QStringLiteral("/proxy"));
        ImageTools::setImageServiceEndpointSource(
            [base]() -> QCoro::Task<std::optional<ImageTools::ImageServiceEndpoint>> {
                co_return ImageTools::ImageServiceEndpoint{base, QString::fromUtf8(token)};
            });
    }
    ~FakeImageService() { ImageTools::setImageServiceEndpointSource({}); }

    void answerImage(const QByteArray& png) { answer(200, "{\"b64_png\":\"" + png.toBase64() + "\"}"); }
    void answer(int status, const QByteArray& body)
    {
        m_status = status;
        m_body = body;
    }

    QList<testsupport::HttpRequest> requests() const { return m_server.requests(QStringLiteral("/proxy/images/icon")); }

private:
    testsupport::LoopbackHttpServer m_server;
    int m_status = 500;
    QByteArray m_body = "{}";
};

} // namespace vosk::testing
