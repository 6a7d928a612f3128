#include "Integrations/IntegrationIcons.h"

#include "Foundation/HttpClient.h"
#include "Foundation/StrictPercentDecoding.h"
#include "Json/StrictBase64.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace duzudevi {

namespace {

// Enough for a 4,096 px square picture in 32 bits a pixel.
constexpr int decodeAllocationLimitMegabytes = 80;

bool isLeftOut(const MCPIcon& icon)
{
    const QString type = icon.mimeType.value_or(QString()).toLower();
    const QString address = icon.src.toLower();
    if (type.contains(u"svg") || address.endsWith(u".svg"))
        return true;
    const bool raster = type.startsWith(u"image/") || address.startsWith(u"data:image/") || address.endsWith(u".png")
        || address.endsWith(u".jpg") || address.endsWith(u".jpeg");
    return !raster;
}

std::optional<qint64> leadingInteger(const QString& word)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    const QStringList pieces = word.toLower().split(u'x', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || !decimal.match(pieces.first()).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = pieces.first().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<QByteArray> withinCap(std::optional<QByteArray> bytes)
{
    if (bytes && bytes->size() > IntegrationIcons::maximumIconBytes)
        return std::nullopt;
    return bytes;
}

} // namespace

qint64 IntegrationIcons::iconWidth(const std::optional<QStringList>& sizes)
{
    std::optional<qint64> widest;
    for (const QString& word : sizes.value_or(QStringList())) {
        if (const std::optional<qint64> width = leadingInteger(word))
            widest = std::max(widest.value_or(*width), *width);
    }
    return widest.value_or(0);
}

std::vector<MCPIcon> IntegrationIcons::candidates(const std::vector<MCPIcon>& icons)
{
    std::vector<MCPIcon> kept;
    std::copy_if(icons.begin(), icons.end(), std::back_inserter(kept), [](const MCPIcon& icon) { return !isLeftOut(icon); });
    std::stable_sort(kept.begin(), kept.end(),
                     [](const MCPIcon& a, const MCPIcon& b) { return iconWidth(a.sizes) > iconWidth(b.sizes); });
    return kept;
}

std::optional<QByteArray> IntegrationIcons::dataURLBytes(const QString& source)
{
    const qsizetype comma = source.indexOf(u',');
    if (!source.startsWith(u"data:") || comma < 0)
        return std::nullopt;
    const QString header = source.left(comma);
    const QByteArray payload = source.mid(comma + 1).toUtf8();
    if (header.contains(u";base64")) {
        if (payload.size() % 4 != 0)
            return std::nullopt;
        return withinCap(StrictBase64::decode(std::string_view(payload.constData(), size_t(payload.size()))));
    }
    return withinCap(strictPercentDecoded(payload));
}

std::optional<QByteArray> IntegrationIcons::pngOf(const QByteArray& bytes)
{
    static const QList<QByteArray> allowedFormats{"png", "jpeg", "gif", "webp"};
    QBuffer sniffed;
    sniffed.setData(bytes);
    sniffed.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&sniffed);
    if (!allowedFormats.contains(format))
        return std::nullopt;

    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(decodeAllocationLimitMegabytes);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maximumIconSide || size.height() > maximumIconSide)
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;

    QBuffer output;
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "png");
    if (!writer.write(image))
        return std::nullopt;
    return output.data();
}

QCoro::Task<std::optional<QByteArray>> IntegrationIcons::iconData(QString source, QPointer<HttpClient> client)
{
    if (source.startsWith(u"data:") && source.contains(u','))
        co_return dataURLBytes(source);
    const QUrl address(source, QUrl::StrictMode);
    if (!address.isValid() || address.scheme().toLower() != u"https" || !client)
        co_return std::nullopt;
    HttpRequest request;
    request.url = address;
    request.maximumBodyBytes = maximumIconBytes;
    request.usesCookies = false;
    try {
        const HttpResponse response = co_await client->send(request);
        if (!response.isSuccess())
            co_return std::nullopt;
        co_return response.body;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QByteArray>> IntegrationIcons::fetchIcon(std::optional<MCPImplementation> server,
                                                                  QPointer<HttpClient> client)
{
    if (!server || !server->icons)
        co_return std::nullopt;
    for (const MCPIcon& icon : candidates(*server->icons)) {
        const std::optional<QByteArray> bytes = co_await iconData(icon.src, client);
        if (!bytes)
            continue;
        if (std::optional<QByteArray> png = pngOf(*bytes))
            co_return png;
    }
    co_return std::nullopt;
}

} // namespace duzudevi
