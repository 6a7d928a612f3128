#pragma once

#include "Json/JsonReader.h"

#include <QString>

namespace simulatorbridgeprotocol {

// Text that travels between the host and a guest. Guests may send a name
// composed or decomposed, so two texts are equal when they are canonically
// equivalent (equal in Normalization Form C); the text itself is kept as sent.
class BridgeText {
public:
    BridgeText() = default;
    BridgeText(QString text)
        : m_text(std::move(text))
    {
    }

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const BridgeText& left, const BridgeText& right);
    friend bool operator==(const BridgeText& left, const QString& right);

private:
    QString m_text;
};

using BridgeTexts = std::vector<BridgeText>;

} // namespace simulatorbridgeprotocol

namespace duzudevi {

template<>
struct JsonCodec<simulatorbridgeprotocol::BridgeText> {
    static simulatorbridgeprotocol::BridgeText decode(const JsonValueReader& value) { return value.asString(); }
    static Json encode(const simulatorbridgeprotocol::BridgeText& value) { return value.text(); }
};

} // namespace duzudevi
