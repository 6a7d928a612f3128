#pragma once

#include "Integrations/MCPImplementation.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <optional>

namespace duzudevi {

class HttpClient;

// The picture of a newly added MCP server: of the icons the server lists,
// the raster ones are tried from the widest down, and the first that loads
// and decodes comes back re-encoded as PNG. Vector icons are never used.
//
// What a server names is outside input: only https addresses and data URLs
// are read, no more than maximumIconBytes of either, and only PNG, JPEG, GIF
// and WebP pictures of at most maximumIconSide pixels a side are decoded.
class IntegrationIcons {
public:
    static constexpr qsizetype maximumIconBytes = 2 * 1024 * 1024;
    static constexpr int maximumIconSide = 4096;

    // The PNG bytes of the chosen icon, or none when the server lists no icon
    // that loads and decodes. Never throws; the icons are tried one after the
    // other. Without a client (or once it is gone) only data URLs load.
    static QCoro::Task<std::optional<QByteArray>> fetchIcon(std::optional<MCPImplementation> server,
                                                           QPointer<HttpClient> client);

    // The raw bytes of an icon's address: a data URL's payload, or the body
    // of a 2xx answer to a GET of an https address; none for anything else.
    static QCoro::Task<std::optional<QByteArray>> iconData(QString source, QPointer<HttpClient> client);

    // The largest width the size words name ("48x48" is 48, "512X512" is
    // 512); 0 when none names one ("any", or no sizes).
    static qint64 iconWidth(const std::optional<QStringList>& sizes);

    // The icons worth trying, in the order they are tried.
    static std::vector<MCPIcon> candidates(const std::vector<MCPIcon>& icons);
    // The picture re-encoded as PNG at its own size, or none when it is not
    // an allowed raster picture within the limits.
    static std::optional<QByteArray> pngOf(const QByteArray& bytes);
    // The payload of a data URL ("data:" ... "," ...), Base64 or
    // percent-escaped; none when the address is not one or does not decode.
    static std::optional<QByteArray> dataURLBytes(const QString& source);
};

} // namespace duzudevi
