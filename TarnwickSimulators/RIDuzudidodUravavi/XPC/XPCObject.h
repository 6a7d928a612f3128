#pragma once

#include "RIDuzudidodUravavi/XPC/XPCType.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace riduzudidoduravavi {

class XPCConnection;
class XPCEndpointTarget;

using XPCUuidBytes = std::array<unsigned char, 16>;

// One XPC object: a shared handle, as the platform's objects are reference
// counted; copies of a dictionary or an array write into the same object.
// A default-made handle holds nothing (a function that "returns nothing").
// Strings and keys are bytes up to their first NUL, as C strings are.
// Dictionaries keep the order in which keys were first set so that wire
// frames and goldens are reproducible; nothing may rely on that order.
class XPCObject {
public:
    XPCObject() = default;

    static XPCObject boolean(bool value);
    static XPCObject int64(qint64 value);
    static XPCObject uint64(quint64 value);
    static XPCObject doubleValue(double value);
    static XPCObject string(const QByteArray& bytes);
    static XPCObject data(const QByteArray& bytes);
    static XPCObject uuid(const XPCUuidBytes& bytes);
    static XPCObject array();
    static XPCObject dictionary();
    static XPCObject null();
    // Nanoseconds since 1970-01-01 UTC, as the platform's dates are.
    static XPCObject date(qint64 nanoseconds);
    // Takes the descriptor over; the object closes it.
    static XPCObject fileDescriptor(int descriptor);
    static XPCObject endpoint(std::shared_ptr<XPCEndpointTarget> target);
    static XPCObject connection(std::shared_ptr<XPCConnection> connection);
    // An error object; without a description it carries none.
    static XPCObject error(std::optional<QByteArray> description);

    bool exists() const { return m_node != nullptr; }
    // Only an object that exists has a type.
    XPCType type() const;
    bool isSameObject(const XPCObject& other) const { return m_node == other.m_node; }

    bool boolValue() const;
    qint64 int64Value() const;
    quint64 uint64Value() const;
    double doubleValue() const;
    // A string's bytes without the terminating NUL; they need not be UTF-8.
    const QByteArray& stringBytes() const;
    const QByteArray& dataBytes() const;
    XPCUuidBytes uuidBytes() const;
    qint64 dateValue() const;
    // The descriptor the object owns (a new copy is the caller's to make).
    int fileDescriptorValue() const;
    std::shared_ptr<XPCEndpointTarget> endpointTarget() const;
    std::shared_ptr<XPCConnection> connectionValue() const;

    // Arrays (and, for count, dictionaries and errors).
    std::size_t count() const;
    XPCObject at(std::size_t index) const;
    void append(const XPCObject& element);

    // Dictionaries, and the dictionary an error carries. A key is cut at its
    // first NUL; setting a key again replaces its value in place.
    XPCObject value(const QByteArray& key) const;
    void setValue(const QByteArray& key, const XPCObject& value);
    // Visits entries until the visitor answers false.
    void forEach(const std::function<bool(const QByteArray& key, const XPCObject& value)>& visit) const;

    // A received message that asks for a reply carries the serial to answer;
    // a reply made for it carries that serial as the one it answers.
    std::optional<quint64> serialExpectingReply() const;
    std::optional<quint64> inReplyTo() const;
    void markExpectingReply(quint64 serial);
    // The dictionary to send back for a message that asked for a reply;
    // nothing for any other object.
    static XPCObject createReply(const XPCObject& request);

    // The object's storage, known only to its own source file.
    struct Node;

private:
    explicit XPCObject(std::shared_ptr<Node> node);

    std::shared_ptr<Node> m_node;
};

} // namespace riduzudidoduravavi
