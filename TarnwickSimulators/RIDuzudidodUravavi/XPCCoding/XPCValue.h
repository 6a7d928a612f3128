#pragma once

#include "RIDuzudidodUravavi/XPC/XPCObject.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace riduzudidoduravavi {

// A dynamic XPC value, for replies whose shape is not fixed: any XPC object
// converts into one, and it cannot be encoded. Containers are shared, as
// copies of a value never change.
class XPCValue {
public:
    enum class Kind { boolean, string, int64, uint64, doubleValue, data, uuid, array, dictionary, other, null };
    using Array = std::vector<XPCValue>;
    using Dictionary = std::map<QString, XPCValue>;

    XPCValue() = default;
    static XPCValue boolean(bool value);
    static XPCValue string(QString value);
    static XPCValue int64(qint64 value);
    static XPCValue uint64(quint64 value);
    static XPCValue doubleValue(double value);
    static XPCValue data(QByteArray value);
    static XPCValue uuid(XPCUuidBytes value);
    static XPCValue array(Array elements);
    static XPCValue dictionary(Dictionary entries);
    // Any other XPC type, by its name.
    static XPCValue other(QString typeName);
    static XPCValue null() { return XPCValue(); }

    // Never fails: strings are read loosely (up to the first NUL, bad UTF-8 as U+FFFD).
    static XPCValue from(const XPCObject& object);

    Kind kind() const { return m_kind; }
    bool boolValue() const { return std::get<bool>(m_payload); }
    // The text of a string, or the type name of another type.
    const QString& text() const { return std::get<QString>(m_payload); }
    qint64 int64Value() const { return std::get<qint64>(m_payload); }
    quint64 uint64Value() const { return std::get<quint64>(m_payload); }
    double doubleValue() const { return std::get<double>(m_payload); }
    const QByteArray& dataValue() const { return std::get<QByteArray>(m_payload); }
    const XPCUuidBytes& uuidValue() const { return std::get<XPCUuidBytes>(m_payload); }
    const Array& arrayValue() const { return *std::get<std::shared_ptr<const Array>>(m_payload); }
    const Dictionary& dictionaryValue() const { return *std::get<std::shared_ptr<const Dictionary>>(m_payload); }

    // Same kind and equal payloads: int64 never equals uint64; doubles as
    // floating-point numbers; texts by canonical equivalence.
    bool operator==(const XPCValue& other) const;

private:
    using Payload = std::variant<std::monostate, bool, QString, qint64, quint64, double, QByteArray, XPCUuidBytes,
                                 std::shared_ptr<const Array>, std::shared_ptr<const Dictionary>>;
    XPCValue(Kind kind, Payload payload);

    Kind m_kind = Kind::null;
    Payload m_payload;
};

} // namespace riduzudidoduravavi
