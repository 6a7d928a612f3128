#pragma once

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "Json/JsonDecodeError.h"

#include <QString>
#include <functional>
#include <string>

namespace bridgetests {

// A value read from JSON text as the host reads a guest's.
template<class T>
T decodeText(const std::string& text)
{
    const duzudevi::Json document = simulatorbridgeprotocol::BridgeJson::parse(QByteArray::fromStdString(text));
    return duzudevi::decodeJson<T>(document);
}

// The decoding error's text, or "decoded" when the text reads.
template<class T>
QString decodeError(const std::string& text)
{
    try {
        decodeText<T>(text);
        return QStringLiteral("decoded");
    } catch (const duzudevi::JsonDecodeError& error) {
        return error.message();
    }
}

// A value's JSON text as the host writes it: compact, sorted, "/" escaped.
template<class T>
std::string writtenText(const T& value)
{
    return simulatorbridgeprotocol::BridgeJson::write(duzudevi::encodeJson(value)).toStdString();
}

// One row of a decoding table: the text and the start of what decoding says.
struct DecodeCase {
    std::string json;
    QString expected; // "decoded", or the beginning of the error's text
};

inline const QString invalidKeyCount =
    QStringLiteral("Invalid number of keys found, expected one.");

} // namespace bridgetests
