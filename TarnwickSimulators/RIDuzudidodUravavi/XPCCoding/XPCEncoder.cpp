/*
 * Turns values into a tree of XPC objects. An encoder writes into a box: keyed and unkeyed
 * containers fill the dictionary or array held there, while a single-value container replaces the
 * box's object. A box still empty afterwards means that the value wrote nothing, and the caller
 * decides whether that is an error or a null element. Nested containers are attached to their
 * parent first and filled afterwards.
 */
#include "RIDuzudidodUravavi/XPCCoding/XPCEncoder.h"

#include <cstring>
#include <stdexcept>

namespace riduzudidoduravavi {

namespace xpcencoding {

XPCObject scalarObject(bool value) { return XPCObject::boolean(value); }
XPCObject scalarObject(const QString& value) { return XPCObject::string(value.toUtf8()); }
XPCObject scalarObject(double value) { return XPCObject::doubleValue(value); }
// Widening to double is exact, so no float value is rounded here.
XPCObject scalarObject(float value) { return XPCObject::doubleValue(double(value)); }
XPCObject signedObject(qint64 value) { return XPCObject::int64(value); }
XPCObject unsignedObject(quint64 value) { return XPCObject::uint64(value); }

XPCObject uuidObject(const QUuid& uuid)
{
    // RFC 4122 order gives 16 bytes, most significant first, whatever the host's byte order; the
    // copy below relies on XPCUuidBytes being no longer than that.
    const QByteArray bytes = uuid.toRfc4122();
    XPCUuidBytes raw{};
    std::memcpy(raw.data(), bytes.constData(), raw.size());
    return XPCObject::uuid(raw);
}

} // namespace xpcencoding

namespace {

// A box holds one kind of object; asking for another kind is a fault of the value's own encoding.
XPCObject containerObject(const std::shared_ptr<XPCBox>& box, XPCType type)
{
    // The first request fixes the kind. Later requests for that kind get the existing object and
    // add to it; a box already holding the other kind, or a scalar, throws std::logic_error rather
    // than XPCEncodingError.
    if (!box->object.exists())
        box->object = type == XPCType::dictionary ? XPCObject::dictionary() : XPCObject::array();
    if (box->object.type() != type)
        throw std::logic_error("a value asked one encoder for two kinds of container");
    return box->object;
}

} // namespace

XPCKeyedEncodingContainer::XPCKeyedEncodingContainer(XPCObject dictionary, CodingPath codingPath)
    : m_dictionary(std::move(dictionary))
    , m_codingPath(std::move(codingPath))
{
}

XPCKeyedEncodingContainer XPCKeyedEncodingContainer::nestedContainer(const QString& key)
{
    XPCObject nested = XPCObject::dictionary();
    // Stored while still empty: the returned container fills it later, which relies on copies of
    // an XPCObject referring to one underlying object. A nested container that is never written to
    // still leaves an empty dictionary under the key.
    m_dictionary.setValue(key.toUtf8(), nested);
    return XPCKeyedEncodingContainer(nested, appending(m_codingPath, namedKey(key)));
}

XPCUnkeyedEncodingContainer XPCKeyedEncodingContainer::nestedUnkeyedContainer(const QString& key)
{
    XPCObject nested = XPCObject::array();
    m_dictionary.setValue(key.toUtf8(), nested);
    return XPCUnkeyedEncodingContainer(nested, appending(m_codingPath, namedKey(key)));
}

XPCEncoderImpl XPCKeyedEncodingContainer::superEncoder()
{
    return XPCEncoderImpl(std::make_shared<XPCBox>(), m_codingPath);
}

XPCEncoderImpl XPCKeyedEncodingContainer::superEncoder(const QString& key)
{
    return XPCEncoderImpl(std::make_shared<XPCBox>(), appending(m_codingPath, namedKey(key)));
}

XPCUnkeyedEncodingContainer::XPCUnkeyedEncodingContainer(XPCObject array, CodingPath codingPath)
    : m_array(std::move(array))
    , m_codingPath(std::move(codingPath))
{
}

CodingPath XPCUnkeyedEncodingContainer::nextElementPath() const
{
    // The count is the index the next element will get: with two elements present, the path ends
    // in "Index 2".
    return appending(m_codingPath, XPCIndexKey::fromInt(qint64(m_array.count())));
}

XPCKeyedEncodingContainer XPCUnkeyedEncodingContainer::nestedContainer()
{
    // Taken before the append, which raises the count and would make the path name the following
    // position.
    const CodingPath path = nextElementPath();
    XPCObject nested = XPCObject::dictionary();
    m_array.append(nested);
    return XPCKeyedEncodingContainer(nested, path);
}

XPCUnkeyedEncodingContainer XPCUnkeyedEncodingContainer::nestedUnkeyedContainer()
{
    const CodingPath path = nextElementPath();
    XPCObject nested = XPCObject::array();
    m_array.append(nested);
    return XPCUnkeyedEncodingContainer(nested, path);
}

XPCEncoderImpl XPCUnkeyedEncodingContainer::superEncoder()
{
    return XPCEncoderImpl(std::make_shared<XPCBox>(), nextElementPath());
}

XPCSingleValueEncodingContainer::XPCSingleValueEncodingContainer(std::shared_ptr<XPCBox> storage, CodingPath codingPath)
    : m_storage(std::move(storage))
    , m_codingPath(std::move(codingPath))
{
}

XPCEncoderImpl::XPCEncoderImpl(std::shared_ptr<XPCBox> storage, CodingPath codingPath)
    : m_storage(std::move(storage))
    , m_codingPath(std::move(codingPath))
{
}

XPCKeyedEncodingContainer XPCEncoderImpl::container()
{
    return XPCKeyedEncodingContainer(containerObject(m_storage, XPCType::dictionary), m_codingPath);
}

XPCUnkeyedEncodingContainer XPCEncoderImpl::unkeyedContainer()
{
    return XPCUnkeyedEncodingContainer(containerObject(m_storage, XPCType::array), m_codingPath);
}

XPCSingleValueEncodingContainer XPCEncoderImpl::singleValueContainer()
{
    // Shares the box itself, not an object from it, so a write replaces whatever the box held and
    // the encoder's owner sees it.
    return XPCSingleValueEncodingContainer(m_storage, m_codingPath);
}

void XPCEncodable<QByteArray>::encode(const QByteArray& bytes, XPCEncoderImpl& encoder)
{
    // Requesting the container already puts an array in the box, so an empty buffer encodes as an
    // empty array and does not count as having written nothing.
    XPCUnkeyedEncodingContainer container = encoder.unkeyedContainer();
    // Plain char may be signed; the cast makes byte 0xFF the number 255 instead of -1.
    for (const char byte : bytes)
        container.encode(quint8(byte));
}

void XPCEncodable<QUuid>::encode(const QUuid& uuid, XPCEncoderImpl& encoder)
{
    // QUuid writes lower-case hex digits, hence the conversion; parsing the text back ignores
    // case.
    encoder.singleValueContainer().encode(uuid.toString(QUuid::WithoutBraces).toUpper());
}

} // namespace riduzudidoduravavi
