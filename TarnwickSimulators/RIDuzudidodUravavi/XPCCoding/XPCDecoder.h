#pragma once

#include "RIDuzudidodUravavi/XPC/XPCObject.h"
#include "RIDuzudidodUravavi/XPCCoding/CodingKey.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCDecodingError.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCScalarKinds.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCTypedReaders.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCValue.h"

#include <functional>
#include <optional>
#include <vector>

namespace riduzudidoduravavi {

class XPCDecoderImpl;

// How a type reads itself: records define `static T decode(XPCDecoderImpl&)`;
// the standard kinds are specialised below.
template<class T>
struct XPCDecodable {
    static T decode(XPCDecoderImpl& decoder) { return T::decode(decoder); }
};

namespace xpcdecoding {
// Byte buffers, UUIDs and XPCValue come straight from the object; anything else reads itself.
template<class T>
T decodeNested(const XPCObject& object, const CodingPath& path);

template<class T>
T decodeValue(const XPCObject& object, const CodingPath& path)
{
    if constexpr (isXPCScalarKind<T>)
        return XPCTypedReaders::readScalar<T>(object, path);
    else
        return decodeNested<T>(object, path);
}
} // namespace xpcdecoding

class XPCUnkeyedDecodingContainer;

// Reads entries of one XPC dictionary by the keys' texts.
class XPCKeyedDecodingContainer {
public:
    XPCKeyedDecodingContainer(XPCObject dictionary, CodingPath codingPath);

    const CodingPath& codingPath() const { return m_codingPath; }
    // Every key, in the dictionary's order, that the key type can represent.
    std::vector<QString> allKeys(const std::function<bool(const QString&)>& representable) const;
    // Whether the key holds anything, a null object included.
    bool contains(const QString& key) const;
    // Fails for an absent key; otherwise false, whatever the value.
    bool decodeNil(const QString& key) const;

    template<class T>
    T decode(const QString& key) const
    {
        const XPCObject value = lookUp(key);
        return xpcdecoding::decodeValue<T>(value, appending(m_codingPath, namedKey(key)));
    }

    // Absent when the key is; a null object under it is a type mismatch.
    template<class T>
    std::optional<T> decodeIfPresent(const QString& key) const
    {
        if (!contains(key))
            return std::nullopt;
        return decode<T>(key);
    }

    XPCKeyedDecodingContainer nestedContainer(const QString& key) const;
    XPCUnkeyedDecodingContainer nestedUnkeyedContainer(const QString& key) const;
    XPCDecoderImpl superDecoder() const;
    XPCDecoderImpl superDecoder(const QString& key) const;

private:
    XPCObject lookUp(const QString& key) const;

    XPCObject m_dictionary;
    CodingPath m_codingPath;
};

// Reads one XPC array front to back.
class XPCUnkeyedDecodingContainer {
public:
    XPCUnkeyedDecodingContainer(XPCObject array, CodingPath codingPath);

    const CodingPath& codingPath() const { return m_codingPath; }
    std::size_t count() const { return m_array.count(); }
    bool isAtEnd() const { return m_currentIndex >= qint64(count()); }
    qint64 currentIndex() const { return m_currentIndex; }

    // Moves past a null element and answers true; answers false on any other.
    bool decodeNil();

    template<class T>
    T decode()
    {
        const auto [element, path] = takeNext(requestedKind<T>());
        return xpcdecoding::decodeValue<T>(element, path);
    }

    template<class T>
    std::optional<T> decodeIfPresent()
    {
        if (isAtEnd() || decodeNil())
            return std::nullopt;
        return decode<T>();
    }

    XPCKeyedDecodingContainer nestedContainer();
    XPCUnkeyedDecodingContainer nestedUnkeyedContainer();
    XPCDecoderImpl superDecoder();

private:
    template<class T>
    static QString requestedKind()
    {
        if constexpr (isXPCScalarKind<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, QString>
                      && !std::is_floating_point_v<T>)
            return QString::fromLatin1(XPCTypedReaders::integerKindName<T>());
        else if constexpr (std::is_same_v<T, bool>)
            return QStringLiteral("Bool");
        else if constexpr (std::is_same_v<T, QString>)
            return QStringLiteral("String");
        else if constexpr (std::is_floating_point_v<T>)
            return std::is_same_v<T, float> ? QStringLiteral("Float") : QStringLiteral("Double");
        else
            return QStringLiteral("Value");
    }

    // The element at the current index and its path; the index moves on
    // before it is read, so a failing element is consumed all the same.
    std::pair<XPCObject, CodingPath> takeNext(const QString& requestedType);

    XPCObject m_array;
    CodingPath m_codingPath;
    qint64 m_currentIndex = 0;
};

class XPCSingleValueDecodingContainer {
public:
    XPCSingleValueDecodingContainer(XPCObject object, CodingPath codingPath);

    const CodingPath& codingPath() const { return m_codingPath; }
    bool decodeNil() const { return m_object.type() == XPCType::null; }

    template<class T>
    T decode() const
    {
        return xpcdecoding::decodeValue<T>(m_object, m_codingPath);
    }

private:
    XPCObject m_object;
    CodingPath m_codingPath;
};

// The decoder that one value reads itself from.
class XPCDecoderImpl {
public:
    XPCDecoderImpl(XPCObject object, CodingPath codingPath);

    const CodingPath& codingPath() const { return m_codingPath; }
    XPCKeyedDecodingContainer container() const;
    XPCUnkeyedDecodingContainer unkeyedContainer() const;
    XPCSingleValueDecodingContainer singleValueContainer() const;

private:
    XPCObject m_object;
    CodingPath m_codingPath;
};

namespace XPCDecoder {
// Reads a value out of one XPC object; the first failure ends the read with an XPCDecodingError.
template<class T>
T decode(const XPCObject& object)
{
    if constexpr (std::is_same_v<T, XPCValue>) {
        return XPCValue::from(object);
    } else {
        XPCDecoderImpl decoder(object, CodingPath());
        return XPCDecodable<T>::decode(decoder);
    }
}
} // namespace XPCDecoder

template<class T>
T xpcdecoding::decodeNested(const XPCObject& object, const CodingPath& path)
{
    if constexpr (std::is_same_v<T, QByteArray>) {
        return XPCTypedReaders::readData(object, path);
    } else if constexpr (std::is_same_v<T, QUuid>) {
        return XPCTypedReaders::readUuid(object, path);
    } else if constexpr (std::is_same_v<T, XPCValue>) {
        return XPCValue::from(object);
    } else {
        XPCDecoderImpl decoder(object, path);
        return XPCDecodable<T>::decode(decoder);
    }
}

template<class T>
    requires isXPCScalarKind<T>
struct XPCDecodable<T> {
    static T decode(XPCDecoderImpl& decoder) { return decoder.singleValueContainer().decode<T>(); }
};

// A null object is an absent optional.
template<class T>
struct XPCDecodable<std::optional<T>> {
    static std::optional<T> decode(XPCDecoderImpl& decoder)
    {
        const XPCSingleValueDecodingContainer container = decoder.singleValueContainer();
        if (container.decodeNil())
            return std::nullopt;
        return container.decode<T>();
    }
};

template<class T>
struct XPCDecodable<std::vector<T>> {
    static std::vector<T> decode(XPCDecoderImpl& decoder)
    {
        XPCUnkeyedDecodingContainer container = decoder.unkeyedContainer();
        std::vector<T> elements;
        while (!container.isAtEnd())
            elements.push_back(container.decode<T>());
        return elements;
    }
};

// On their own, a byte buffer reads a sequence of unsigned bytes and a UUID
// its text, as they decode themselves in the generic model.
template<>
struct XPCDecodable<QByteArray> {
    static QByteArray decode(XPCDecoderImpl& decoder);
};

template<>
struct XPCDecodable<QUuid> {
    static QUuid decode(XPCDecoderImpl& decoder);
};

} // namespace riduzudidoduravavi
