#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace duzudevi {
using Json = nlohmann::json;
}

// Qt's text, byte and URL types written straight into nlohmann::json values.
// Reading goes through the strict reader (JsonReader.h), never through get<>().
namespace nlohmann {

template<>
struct adl_serializer<QString> {
    static void to_json(json& target, const QString& text) { target = text.toStdString(); }
};

// Bytes are standard Base64 text, as every stored record writes them.
template<>
struct adl_serializer<QByteArray> {
    static void to_json(json& target, const QByteArray& bytes) { target = bytes.toBase64().toStdString(); }
};

template<>
struct adl_serializer<QUrl> {
    static void to_json(json& target, const QUrl& url) { target = url.toString(QUrl::FullyEncoded).toStdString(); }
};

} // namespace nlohmann
