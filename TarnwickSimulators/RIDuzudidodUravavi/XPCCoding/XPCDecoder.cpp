/*
 * Walks an XPC object tree and hands out its values, carrying a coding path so that a failure can
 * say where it happened. A decoder wraps one object and gives out keyed, unkeyed or single-value
 * containers over it; their nested containers and decoders repeat this one level down with a
 * longer path. Keyed and single-value reads leave no trace, while an unkeyed container advances
 * its own index, so the order of calls on it matters. Failures are thrown as XPCDecodingError.
 */
#include "RIDuzudidodUravavi/XPCCoding/XPCDecoder.h"

namespace riduzudidoduravavi {

XPCKeyedDecodingContainer::XPCKeyedDecodingContainer(XPCObject dictionary, CodingPath codingPath)
    : m_dictionary(std::move(dictionary))
    , m_codingPath(std::move(codingPath))
{
}

std::vector<QString> XPCKeyedDecodingContainer::allKeys(const std::function<bool(const QString&)>& representable) const
{
    std::vector<QString> keys;
    m_dictionary.forEach([&](const QByteArray& key, const XPCObject&) {
        const QString text = QString::fromUtf8(key);
        // An empty function lets every key through.
        if (!representable || representable(text))
            keys.push_back(text);
        return true;
    });
    return keys;
}

bool XPCKeyedDecodingContainer::contains(const QString& key) const
{
    return m_dictionary.value(key.toUtf8()).exists();
}

bool XPCKeyedDecodingContainer::decodeNil(const QString& key) const
{
    // Called only for its throw on an absent key; the value found is dropped.
    lookUp(key);
    return false;
}

XPCObject XPCKeyedDecodingContainer::lookUp(const QString& key) const
{
    const XPCObject value = m_dictionary.value(key.toUtf8());
    // The path in this error stops at the dictionary searched, and the missing key travels beside
    // it. A wrong kind of value, by contrast, is reported under a path that includes the key.
    if (!value.exists())
        throw XPCDecodingError::keyNotFound(namedKey(key), {m_codingPath, QStringLiteral("Missing key ") + key});
    return value;
}

XPCKeyedDecodingContainer XPCKeyedDecodingContainer::nestedContainer(const QString& key) const
{
    const CodingPath path = appending(m_codingPath, namedKey(key));
    return XPCKeyedDecodingContainer(XPCTypedReaders::requireDictionary(lookUp(key), path), path);
}

XPCUnkeyedDecodingContainer XPCKeyedDecodingContainer::nestedUnkeyedContainer(const QString& key) const
{
    const CodingPath path = appending(m_codingPath, namedKey(key));
    return XPCUnkeyedDecodingContainer(XPCTypedReaders::requireArray(lookUp(key), path), path);
}

XPCDecoderImpl XPCKeyedDecodingContainer::superDecoder() const
{
    // Reads the same dictionary again under the same path, not an entry of it; the overload with a
    // key descends into that entry and throws if it is absent.
    return XPCDecoderImpl(m_dictionary, m_codingPath);
}

XPCDecoderImpl XPCKeyedDecodingContainer::superDecoder(const QString& key) const
{
    return XPCDecoderImpl(lookUp(key), appending(m_codingPath, namedKey(key)));
}

XPCUnkeyedDecodingContainer::XPCUnkeyedDecodingContainer(XPCObject array, CodingPath codingPath)
    : m_array(std::move(array))
    , m_codingPath(std::move(codingPath))
{
}

std::pair<XPCObject, CodingPath> XPCUnkeyedDecodingContainer::takeNext(const QString& requestedType)
{
    // Built before the index moves, so the error and the element's own path name the same
    // position: with two elements already read from an array of two, the failure is reported at
    // "Index 2".
    const CodingPath path = appending(m_codingPath, XPCIndexKey::fromInt(m_currentIndex));
    if (isAtEnd())
        throw XPCDecodingError::valueNotFound(
            requestedType, {path, QStringLiteral("Array has no element at index ") + QString::number(m_currentIndex)});
    const XPCObject element = m_array.at(std::size_t(m_currentIndex));
    ++m_currentIndex;
    return {element, path};
}

bool XPCUnkeyedDecodingContainer::decodeNil()
{
    // At the end takeNext throws before moving the index, so the access below never runs past the
    // last element.
    if (isAtEnd())
        takeNext(QStringLiteral("Optional<Any>"));
    // Other elements stay unread, which lets decodeIfPresent call this first and then decode the
    // same element.
    if (m_array.at(std::size_t(m_currentIndex)).type() != XPCType::null)
        return false;
    ++m_currentIndex;
    return true;
}

XPCKeyedDecodingContainer XPCUnkeyedDecodingContainer::nestedContainer()
{
    const auto [element, path] = takeNext(QStringLiteral("Dictionary<String, Any>"));
    return XPCKeyedDecodingContainer(XPCTypedReaders::requireDictionary(element, path), path);
}

XPCUnkeyedDecodingContainer XPCUnkeyedDecodingContainer::nestedUnkeyedContainer()
{
    const auto [element, path] = takeNext(QStringLiteral("Array<Any>"));
    return XPCUnkeyedDecodingContainer(XPCTypedReaders::requireArray(element, path), path);
}

XPCDecoderImpl XPCUnkeyedDecodingContainer::superDecoder()
{
    const auto [element, path] = takeNext(QStringLiteral("Decoder"));
    return XPCDecoderImpl(element, path);
}

XPCSingleValueDecodingContainer::XPCSingleValueDecodingContainer(XPCObject object, CodingPath codingPath)
    : m_object(std::move(object))
    , m_codingPath(std::move(codingPath))
{
}

XPCDecoderImpl::XPCDecoderImpl(XPCObject object, CodingPath codingPath)
    : m_object(std::move(object))
    , m_codingPath(std::move(codingPath))
{
}

XPCKeyedDecodingContainer XPCDecoderImpl::container() const
{
    return XPCKeyedDecodingContainer(XPCTypedReaders::requireDictionary(m_object, m_codingPath), m_codingPath);
}

XPCUnkeyedDecodingContainer XPCDecoderImpl::unkeyedContainer() const
{
    // Each call starts a new container at index 0, so two containers from one decoder do not share
    // their progress.
    return XPCUnkeyedDecodingContainer(XPCTypedReaders::requireArray(m_object, m_codingPath), m_codingPath);
}

XPCSingleValueDecodingContainer XPCDecoderImpl::singleValueContainer() const
{
    // No kind is checked here, so a caller can ask decodeNil first; the check comes with the typed
    // read.
    return XPCSingleValueDecodingContainer(m_object, m_codingPath);
}

QByteArray XPCDecodable<QByteArray>::decode(XPCDecoderImpl& decoder)
{
    // Reached when a byte buffer is the top-level value; inside a container decodeNested reads a
    // data object instead. An empty array gives an empty buffer.
    XPCUnkeyedDecodingContainer container = decoder.unkeyedContainer();
    QByteArray bytes;
    while (!container.isAtEnd())
        bytes.append(char(container.decode<quint8>()));
    return bytes;
}

QUuid XPCDecodable<QUuid>::decode(XPCDecoderImpl& decoder)
{
    const XPCSingleValueDecodingContainer container = decoder.singleValueContainer();
    const QString text = container.decode<QString>();
    const QUuid uuid = QUuid::fromString(text);
    // QUuid::fromString answers a null UUID for malformed text, yet the all-zero UUID is a valid
    // value. Comparing the text tells them apart: "00000000-0000-0000-0000-000000000000" is
    // accepted, "abc" is refused.
    if (uuid.isNull() && text != QUuid().toString(QUuid::WithoutBraces))
        throw XPCDecodingError::dataCorrupted(
            {container.codingPath(), QStringLiteral("Attempted to decode UUID from invalid UUID string.")});
    return uuid;
}

} // namespace riduzudidoduravavi
