/*
 * Keeps the values of a message in reference-counted nodes and gives typed access to them. The
 * factories pair a type tag with its payload in a new node; the accessors go through payloadOf, or
 * entriesOf for keyed objects, which throw std::logic_error when the tag is a different one.
 * Copying a handle shares the node, so a change made through one handle shows through the others,
 * reply serials included. A handle without a node stands for nothing: lookups that miss return it,
 * and containers refuse to store it. createReply answers only a dictionary that markExpectingReply
 * has given a serial.
 */
#include "RIDuzudidodUravavi/XPC/XPCObject.h"

#include <QHash>

#include <stdexcept>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace riduzudidoduravavi {

namespace {

// The bytes ab, NUL, cd become ab; bytes without a NUL come back whole, since indexOf answers -1
// for them.
QByteArray untilFirstNul(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

} // namespace

// The storage behind the handles, named outside an anonymous namespace
// because the node's type holds them. Entries stay in the order keys were
// first set, with an index for lookups.
struct XPCObjectEntries {
    // Both members must change together: a position is an index into this vector, and it stays
    // valid because entries are appended or overwritten in place, not removed.
    std::vector<std::pair<QByteArray, XPCObject>> ordered;
    QHash<QByteArray, std::size_t> positions;
};

// A descriptor the object owns.
struct XPCOwnedDescriptor {
    explicit XPCOwnedDescriptor(int value) : descriptor(value) { }
    ~XPCOwnedDescriptor()
    {
        // A negative value stands for no descriptor and is not closed.
        if (descriptor >= 0)
            ::close(descriptor);
    }
    // Two copies would close the same number twice, and the second close could hit a descriptor
    // opened in between.
    XPCOwnedDescriptor(const XPCOwnedDescriptor&) = delete;
    XPCOwnedDescriptor& operator=(const XPCOwnedDescriptor&) = delete;
    int descriptor;
};

struct XPCObject::Node {
    XPCType type;
    // Several types share a payload alternative: int64 and date hold a qint64, string and data a
    // QByteArray, dictionary and error the entries. The tag alone tells them apart. The descriptor
    // sits behind a shared_ptr because its owner can be neither copied nor moved, while a Node is
    // moved into the storage make_shared allocates.
    std::variant<std::monostate, bool, qint64, quint64, double, QByteArray, XPCUuidBytes, std::vector<XPCObject>, XPCObjectEntries,
                 std::shared_ptr<XPCOwnedDescriptor>, std::shared_ptr<XPCEndpointTarget>, std::shared_ptr<XPCConnection>>
        payload;
    std::optional<quint64> serialExpectingReply;
    std::optional<quint64> inReplyTo;
};

XPCObject::XPCObject(std::shared_ptr<Node> node)
    : m_node(std::move(node))
{
}

XPCObject XPCObject::boolean(bool value) { return XPCObject(std::make_shared<Node>(Node{XPCType::boolean, value, {}, {}})); }
XPCObject XPCObject::int64(qint64 value) { return XPCObject(std::make_shared<Node>(Node{XPCType::int64, value, {}, {}})); }
XPCObject XPCObject::uint64(quint64 value) { return XPCObject(std::make_shared<Node>(Node{XPCType::uint64, value, {}, {}})); }
XPCObject XPCObject::doubleValue(double value)
{
    return XPCObject(std::make_shared<Node>(Node{XPCType::doubleValue, value, {}, {}}));
}
XPCObject XPCObject::string(const QByteArray& bytes)
{
    return XPCObject(std::make_shared<Node>(Node{XPCType::string, untilFirstNul(bytes), {}, {}}));
}
XPCObject XPCObject::data(const QByteArray& bytes) { return XPCObject(std::make_shared<Node>(Node{XPCType::data, bytes, {}, {}})); }
XPCObject XPCObject::uuid(const XPCUuidBytes& bytes) { return XPCObject(std::make_shared<Node>(Node{XPCType::uuid, bytes, {}, {}})); }
XPCObject XPCObject::array()
{
    return XPCObject(std::make_shared<Node>(Node{XPCType::array, std::vector<XPCObject>(), {}, {}}));
}
XPCObject XPCObject::dictionary() { return XPCObject(std::make_shared<Node>(Node{XPCType::dictionary, XPCObjectEntries(), {}, {}})); }
// A null object exists and has a type, unlike a default-made handle, so containers accept it.
XPCObject XPCObject::null() { return XPCObject(std::make_shared<Node>(Node{XPCType::null, std::monostate(), {}, {}})); }
XPCObject XPCObject::date(qint64 nanoseconds) { return XPCObject(std::make_shared<Node>(Node{XPCType::date, nanoseconds, {}, {}})); }
XPCObject XPCObject::fileDescriptor(int descriptor)
{
    return XPCObject(std::make_shared<Node>(Node{XPCType::fileDescriptor, std::make_shared<XPCOwnedDescriptor>(descriptor), {}, {}}));
}
XPCObject XPCObject::endpoint(std::shared_ptr<XPCEndpointTarget> target)
{
    return XPCObject(std::make_shared<Node>(Node{XPCType::endpoint, std::move(target), {}, {}}));
}
XPCObject XPCObject::connection(std::shared_ptr<XPCConnection> connection)
{
    return XPCObject(std::make_shared<Node>(Node{XPCType::connection, std::move(connection), {}, {}}));
}

XPCObject XPCObject::error(std::optional<QByteArray> description)
{
    // Without a description the entries stay empty: count() is 0, and looking up the description
    // gives a handle that holds nothing.
    XPCObject error(std::make_shared<Node>(Node{XPCType::error, XPCObjectEntries(), {}, {}}));
    if (description)
        error.setValue(QByteArrayLiteral("XPCErrorDescription"), XPCObject::string(*description));
    return error;
}

XPCType XPCObject::type() const
{
    if (!m_node)
        throw std::logic_error("an XPC object that does not exist has no type");
    return m_node->type;
}

namespace {

// The handle is shared, so whoever holds it may change the object (as with the platform's objects).
template<class Payload>
Payload& payloadOf(const std::shared_ptr<XPCObject::Node>& node, XPCType expected)
{
    // The tag is compared first because std::get alone would let a date be read as an int64, both
    // being a qint64.
    if (!node || node->type != expected)
        throw std::logic_error("an XPC object was read as another type");
    return std::get<Payload>(node->payload);
}

} // namespace

bool XPCObject::boolValue() const { return payloadOf<bool>(m_node, XPCType::boolean); }
qint64 XPCObject::int64Value() const { return payloadOf<qint64>(m_node, XPCType::int64); }
quint64 XPCObject::uint64Value() const { return payloadOf<quint64>(m_node, XPCType::uint64); }
double XPCObject::doubleValue() const { return payloadOf<double>(m_node, XPCType::doubleValue); }
// The reference points into the node, so it is valid only while some handle keeps that node alive.
const QByteArray& XPCObject::stringBytes() const { return payloadOf<QByteArray>(m_node, XPCType::string); }
const QByteArray& XPCObject::dataBytes() const { return payloadOf<QByteArray>(m_node, XPCType::data); }
XPCUuidBytes XPCObject::uuidBytes() const { return payloadOf<XPCUuidBytes>(m_node, XPCType::uuid); }
qint64 XPCObject::dateValue() const { return payloadOf<qint64>(m_node, XPCType::date); }
int XPCObject::fileDescriptorValue() const
{
    return payloadOf<std::shared_ptr<XPCOwnedDescriptor>>(m_node, XPCType::fileDescriptor)->descriptor;
}
std::shared_ptr<XPCEndpointTarget> XPCObject::endpointTarget() const
{
    return payloadOf<std::shared_ptr<XPCEndpointTarget>>(m_node, XPCType::endpoint);
}
std::shared_ptr<XPCConnection> XPCObject::connectionValue() const
{
    return payloadOf<std::shared_ptr<XPCConnection>>(m_node, XPCType::connection);
}

std::size_t XPCObject::count() const
{
    // Keyed objects are answered first; whatever is left must be an array, or payloadOf throws.
    if (m_node && (m_node->type == XPCType::dictionary || m_node->type == XPCType::error))
        return std::get<XPCObjectEntries>(m_node->payload).ordered.size();
    return payloadOf<std::vector<XPCObject>>(m_node, XPCType::array).size();
}

XPCObject XPCObject::at(std::size_t index) const
{
    const auto& elements = payloadOf<std::vector<XPCObject>>(m_node, XPCType::array);
    // An index past the end gives a handle that holds nothing; calling this on anything but an
    // array still throws.
    return index < elements.size() ? elements[index] : XPCObject();
}

void XPCObject::append(const XPCObject& element)
{
    if (!element.exists())
        throw std::logic_error("an array cannot hold an object that does not exist");
    payloadOf<std::vector<XPCObject>>(m_node, XPCType::array).push_back(element);
}

namespace {

// Lets an error be read and written by the same code as a dictionary, while any other type still
// throws.
XPCObjectEntries& entriesOf(const std::shared_ptr<XPCObject::Node>& node)
{
    if (node && node->type == XPCType::error)
        return std::get<XPCObjectEntries>(node->payload);
    return payloadOf<XPCObjectEntries>(node, XPCType::dictionary);
}

} // namespace

XPCObject XPCObject::value(const QByteArray& key) const
{
    const XPCObjectEntries& entries = entriesOf(m_node);
    // The key is cut exactly as setValue cuts it, so a key of a, NUL, b finds the entry stored
    // under a.
    const auto found = entries.positions.constFind(untilFirstNul(key));
    return found == entries.positions.constEnd() ? XPCObject() : entries.ordered[*found].second;
}

void XPCObject::setValue(const QByteArray& key, const XPCObject& value)
{
    if (!value.exists())
        throw std::logic_error("a dictionary cannot hold an object that does not exist");
    XPCObjectEntries& entries = entriesOf(m_node);
    const QByteArray name = untilFirstNul(key);
    const auto found = entries.positions.constFind(name);
    // Setting a, b and then a again leaves two entries: a keeps position 0 with its new value, and
    // b stays at 1.
    if (found != entries.positions.constEnd()) {
        entries.ordered[*found].second = value;
        return;
    }
    // The size before the append is the index the new entry will get, so the insert has to come
    // before emplace_back.
    entries.positions.insert(name, entries.ordered.size());
    entries.ordered.emplace_back(name, value);
}

void XPCObject::forEach(const std::function<bool(const QByteArray& key, const XPCObject& value)>& visit) const
{
    // A copy, so a visitor may change the dictionary.
    const std::vector<std::pair<QByteArray, XPCObject>> entries = entriesOf(m_node).ordered;
    for (const auto& [key, value] : entries) {
        if (!visit(key, value))
            return;
    }
}

std::optional<quint64> XPCObject::serialExpectingReply() const { return m_node ? m_node->serialExpectingReply : std::nullopt; }
std::optional<quint64> XPCObject::inReplyTo() const { return m_node ? m_node->inReplyTo : std::nullopt; }

void XPCObject::markExpectingReply(quint64 serial)
{
    // The serial lives in the shared node, so other handles to the same message see it too. A
    // handle that holds nothing is left unchanged.
    if (m_node)
        m_node->serialExpectingReply = serial;
}

XPCObject XPCObject::createReply(const XPCObject& request)
{
    // Existence is tested before type(), which throws for a handle that holds nothing.
    if (!request.exists() || request.type() != XPCType::dictionary || !request.serialExpectingReply())
        return XPCObject();
    XPCObject reply = dictionary();
    reply.m_node->inReplyTo = request.serialExpectingReply();
    return reply;
}

} // namespace riduzudidoduravavi
