/*
 * Turns a message into the bytes and descriptors of one datagram, and back. A frame is a header of
 * kind, serial and answered serial, followed by one dictionary written as nested tagged objects,
 * with numbers in little-endian order. Writer and Reader walk the object tree recursively with
 * matching limits on depth, items and descriptors. Either one stops by throwing Refused, which
 * encode and decode catch and return as a Refusal, so callers see no exception for a malformed or
 * oversized message. Descriptors travel beside the bytes, which hold only their indexes.
 */
#include "RIDuzudidodUravavi/XPC/XPCWireFormat.h"

#include <QtEndian>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace riduzudidoduravavi::XPCWireFormat {

namespace {

// These numbers are what both ends read and write, so changing or reusing one breaks peers that
// still use the old meaning. They are separate from XPCType, whose order may change freely.
enum class Tag : quint8 {
    boolean = 1,
    int64 = 2,
    uint64 = 3,
    doubleValue = 4,
    string = 5,
    data = 6,
    uuid = 7,
    array = 8,
    dictionary = 9,
    null = 10,
    date = 11,
    fileDescriptor = 12,
    error = 13,
};

// Kind, serial and answered serial: 17 bytes. The smallest whole frame is 22 bytes, as an empty
// dictionary adds a tag byte and a four-byte count.
constexpr qsizetype headerBytes = 1 + 8 + 8;

// Thrown inside this file only, and turned into a Refusal at its edge.
struct Refused {
    QString reason;
};

class Writer {
public:
    QByteArray bytes;
    std::vector<int> descriptors;

    void write(const XPCObject& object, int depth)
    {
        // The body is written at depth 1, so 32 levels pass and the 33rd is refused. This also
        // ends the recursion for a container that holds itself, which shared handles make
        // possible.
        if (depth > maximumDepth)
            throw Refused{QStringLiteral("the message is nested deeper than 32 levels")};
        // The body counts as an item but keys do not, so a flat dictionary can hold at most 65,535
        // values.
        if (++m_items > maximumItems)
            throw Refused{QStringLiteral("the message holds more than 65,536 items")};
        switch (object.type()) {
        case XPCType::boolean:
            tag(Tag::boolean);
            bytes.append(char(object.boolValue() ? 1 : 0));
            break;
        case XPCType::int64:
            tag(Tag::int64);
            number<qint64>(object.int64Value());
            break;
        case XPCType::uint64:
            tag(Tag::uint64);
            number<quint64>(object.uint64Value());
            break;
        case XPCType::doubleValue: {
            tag(Tag::doubleValue);
            quint64 bits = 0;
            const double value = object.doubleValue();
            // Copying the bit pattern carries every double unchanged, including negative zero and
            // NaN.
            std::memcpy(&bits, &value, sizeof bits);
            number<quint64>(bits);
            break;
        }
        case XPCType::string:
            tag(Tag::string);
            lengthAndBytes(object.stringBytes());
            break;
        case XPCType::data:
            tag(Tag::data);
            lengthAndBytes(object.dataBytes());
            break;
        case XPCType::uuid: {
            tag(Tag::uuid);
            const XPCUuidBytes uuid = object.uuidBytes();
            bytes.append(reinterpret_cast<const char*>(uuid.data()), qsizetype(uuid.size()));
            break;
        }
        case XPCType::array:
            tag(Tag::array);
            number<quint32>(quint32(object.count()));
            for (std::size_t index = 0; index < object.count(); ++index)
                write(object.at(index), depth + 1);
            break;
        case XPCType::dictionary:
            tag(Tag::dictionary);
            entries(object, depth);
            break;
        case XPCType::error:
            tag(Tag::error);
            entries(object, depth);
            break;
        case XPCType::null:
            tag(Tag::null);
            break;
        case XPCType::date:
            tag(Tag::date);
            number<qint64>(object.dateValue());
            break;
        case XPCType::fileDescriptor:
            // Tested before the push, so the 64th descriptor is accepted and the 65th refused.
            if (descriptors.size() >= std::size_t(maximumDescriptors))
                throw Refused{QStringLiteral("the message carries more than 64 descriptors")};
            tag(Tag::fileDescriptor);
            // The index is the list's size before the push: the first descriptor object writes 0,
            // the second 1. The order of the list therefore has to survive the sending.
            number<quint32>(quint32(descriptors.size()));
            descriptors.push_back(object.fileDescriptorValue());
            break;
        case XPCType::endpoint:
        case XPCType::connection:
            throw Refused{QStringLiteral("an object of type %1 cannot travel in a message")
                              .arg(QString::fromLatin1(xpcTypeName(object.type())))};
        }
        // Checked after each object, so the buffer can pass the limit by one payload before the
        // refusal. The header counts too, since it is in the same buffer.
        if (bytes.size() > maximumFrameBytes)
            throw Refused{QStringLiteral("the message is larger than 1 MiB")};
    }

    template<class Number>
    void number(Number value)
    {
        char little[sizeof(Number)];
        qToLittleEndian(value, little);
        bytes.append(little, qsizetype(sizeof little));
    }

private:
    void tag(Tag value) { bytes.append(char(value)); }

    void lengthAndBytes(const QByteArray& payload)
    {
        number<quint32>(quint32(payload.size()));
        bytes.append(payload);
    }

    void entries(const XPCObject& object, int depth)
    {
        number<quint32>(quint32(object.count()));
        // An entry is a key's length, its bytes, then the value. The visitor must not stop early,
        // because the count is already written; with one entry a set to true, the body takes 1 + 4
        // + 5 + 2 = 12 bytes.
        object.forEach([&](const QByteArray& key, const XPCObject& value) {
            lengthAndBytes(key);
            write(value, depth + 1);
            return true;
        });
    }

    quint32 m_items = 0;
};

// Keeps references to the bytes and descriptors, so both must outlive it. The position only moves
// forward, and each read passes need() first.
class Reader {
public:
    Reader(const QByteArray& bytes, const std::vector<int>& descriptors)
        : m_bytes(bytes)
        , m_descriptors(descriptors)
    {
    }

    bool atEnd() const { return m_position == m_bytes.size(); }

    template<class Number>
    Number number()
    {
        need(qsizetype(sizeof(Number)));
        const Number value = qFromLittleEndian<Number>(m_bytes.constData() + m_position);
        m_position += qsizetype(sizeof(Number));
        return value;
    }

    XPCObject read(int depth)
    {
        if (depth > maximumDepth)
            throw Refused{QStringLiteral("the message is nested deeper than 32 levels")};
        if (++m_items > maximumItems)
            throw Refused{QStringLiteral("the message holds more than 65,536 items")};
        // Any byte can be cast to Tag because its underlying type is fixed; one that matches no
        // case leaves the switch and reaches the throw below.
        switch (Tag(number<quint8>())) {
        case Tag::boolean: {
            const quint8 flag = number<quint8>();
            // Accepting only 0 and 1 gives each boolean a single encoding.
            if (flag > 1)
                throw Refused{QStringLiteral("a boolean is neither 0 nor 1")};
            return XPCObject::boolean(flag == 1);
        }
        case Tag::int64: return XPCObject::int64(number<qint64>());
        case Tag::uint64: return XPCObject::uint64(number<quint64>());
        case Tag::doubleValue: {
            const quint64 bits = number<quint64>();
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return XPCObject::doubleValue(value);
        }
        case Tag::string: return XPCObject::string(text(QStringLiteral("a string")));
        case Tag::data: return XPCObject::data(lengthAndBytes());
        case Tag::uuid: {
            need(16);
            XPCUuidBytes uuid{};
            std::memcpy(uuid.data(), m_bytes.constData() + m_position, 16);
            m_position += 16;
            return XPCObject::uuid(uuid);
        }
        case Tag::array: {
            const quint32 count = checkedCount();
            XPCObject array = XPCObject::array();
            for (quint32 index = 0; index < count; ++index)
                array.append(read(depth + 1));
            return array;
        }
        case Tag::dictionary: {
            XPCObject dictionary = XPCObject::dictionary();
            entries(dictionary, depth);
            return dictionary;
        }
        case Tag::error: {
            XPCObject error = XPCObject::error(std::nullopt);
            entries(error, depth);
            return error;
        }
        case Tag::null: return XPCObject::null();
        case Tag::date: return XPCObject::date(number<qint64>());
        case Tag::fileDescriptor: return descriptor();
        }
        throw Refused{QStringLiteral("an object has an unknown tag")};
    }

private:
    void need(qsizetype count)
    {
        // Comparing with the bytes left avoids a sum that could overflow. The negative test covers
        // a 32-bit qsizetype, where a large quint32 length turns negative.
        if (count < 0 || m_bytes.size() - m_position < count)
            throw Refused{QStringLiteral("the message ends inside an object")};
    }

    quint32 checkedCount()
    {
        const quint32 count = number<quint32>();
        // Refuses an absurd count before the loop starts; read() still counts the items one by
        // one, so nested containers share a single total.
        if (count > maximumItems)
            throw Refused{QStringLiteral("the message holds more than 65,536 items")};
        return count;
    }

    QByteArray lengthAndBytes()
    {
        const quint32 length = number<quint32>();
        need(qsizetype(length));
        QByteArray payload = m_bytes.mid(m_position, qsizetype(length));
        m_position += qsizetype(length);
        return payload;
    }

    // Strings and keys are C strings on the platform: a NUL inside cannot be sent.
    QByteArray text(const QString& what)
    {
        QByteArray bytes = lengthAndBytes();
        // XPCObject would cut the bytes at the NUL, so the object would silently differ from what
        // was sent.
        if (bytes.contains('\0'))
            throw Refused{QStringLiteral("%1 holds a NUL byte").arg(what)};
        return bytes;
    }

    void entries(XPCObject& dictionary, int depth)
    {
        const quint32 count = checkedCount();
        for (quint32 index = 0; index < count; ++index) {
            const QByteArray key = text(QStringLiteral("a key"));
            // setValue would replace the earlier value without a word, so the duplicate has to be
            // caught before it.
            if (dictionary.value(key).exists())
                throw Refused{QStringLiteral("a key appears twice")};
            dictionary.setValue(key, read(depth + 1));
        }
    }

    // As the writer refuses them: each descriptor object takes a descriptor of
    // this process, however many name one of the datagram's.
    XPCObject descriptor()
    {
        if (++m_descriptorObjects > maximumDescriptors)
            throw Refused{QStringLiteral("the message carries more than 64 descriptors")};
        const quint32 index = number<quint32>();
        if (index >= m_descriptors.size())
            throw Refused{QStringLiteral("a descriptor index is past the datagram's descriptors")};
        // The object gets a descriptor of its own because decode closes the received ones on
        // return. The copy is also closed on exec.
        const int copy = ::fcntl(m_descriptors[index], F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            throw Refused{QStringLiteral("a received descriptor could not be kept")};
        return XPCObject::fileDescriptor(copy);
    }

    const QByteArray& m_bytes;
    const std::vector<int>& m_descriptors;
    qsizetype m_position = 0;
    quint32 m_items = 0;
    int m_descriptorObjects = 0;
};

void closeAll(const std::vector<int>& descriptors)
{
    for (const int descriptor : descriptors)
        ::close(descriptor);
}

} // namespace

std::variant<EncodedFrame, Refusal> encode(const XPCWireFrame& frame)
{
    // Existence is tested first, since type() throws std::logic_error, which the catch below does
    // not handle.
    if (!frame.body.exists() || frame.body.type() != XPCType::dictionary)
        return Refusal{QStringLiteral("a message must be a dictionary")};
    try {
        Writer writer;
        writer.bytes.append(char(frame.kind));
        writer.number<quint64>(frame.serial);
        writer.number<quint64>(frame.inReplyTo);
        writer.write(frame.body, 1);
        // The descriptors are borrowed, so the frame's body must stay alive until they have been
        // sent.
        return EncodedFrame{std::move(writer.bytes), std::move(writer.descriptors)};
    } catch (const Refused& refused) {
        return Refusal{refused.reason};
    }
}

std::variant<XPCWireFrame, Refusal> decode(const QByteArray& bytes, const std::vector<int>& descriptors)
{
    // Declared before the first return so that the received descriptors are closed on each path,
    // early refusals included. When a later object is refused, copies already made are closed as
    // their XPCObject handles go away.
    struct ClosedAtEnd {
        const std::vector<int>& descriptors;
        ~ClosedAtEnd() { closeAll(descriptors); }
    } closedAtEnd{descriptors};
    if (bytes.size() > maximumFrameBytes)
        return Refusal{QStringLiteral("the message is larger than 1 MiB")};
    if (bytes.size() < headerBytes)
        return Refusal{QStringLiteral("the message is shorter than its header")};
    try {
        Reader reader(bytes, descriptors);
        XPCWireFrame frame;
        const quint8 kind = reader.number<quint8>();
        // The range is checked on the raw byte, before it becomes a Kind.
        if (kind < 1 || kind > 3)
            throw Refused{QStringLiteral("the message has an unknown kind")};
        frame.kind = XPCWireFrame::Kind(kind);
        frame.serial = reader.number<quint64>();
        frame.inReplyTo = reader.number<quint64>();
        // Zero in this field means that no message is answered, which a reply cannot say.
        if (frame.kind == XPCWireFrame::Kind::reply && frame.inReplyTo == 0)
            throw Refused{QStringLiteral("a reply names no message")};
        frame.body = reader.read(1);
        if (frame.body.type() != XPCType::dictionary)
            throw Refused{QStringLiteral("a message must be a dictionary")};
        // A frame is exactly one object; leftover bytes mean the sender and this reader disagree
        // about the layout.
        if (!reader.atEnd())
            throw Refused{QStringLiteral("the message has bytes after its object")};
        return frame;
    } catch (const Refused& refused) {
        return Refusal{refused.reason};
    }
}

} // namespace riduzudidoduravavi::XPCWireFormat
