#pragma once

#include <QByteArray>
#include <QString>

#include <map>

namespace duzudevi {

// One step of an MCP HTTP answer as it arrives: first its head, then the
// body chunks exactly as the network delivered them.
struct MCPHTTPEvent {
    enum class Kind { response, data };

    Kind kind = Kind::response;
    // For a response: its status and headers, names in lower case (fields
    // of one name joined with ", ").
    int status = 0;
    std::map<QString, QString> headers;
    // For data: one body chunk.
    QByteArray data;

    static MCPHTTPEvent response(int status, std::map<QString, QString> headers);
    static MCPHTTPEvent chunk(QByteArray data);

    bool operator==(const MCPHTTPEvent&) const = default;
};

} // namespace duzudevi
