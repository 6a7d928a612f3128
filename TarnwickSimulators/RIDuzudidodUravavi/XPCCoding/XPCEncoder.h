#pragma once

#include "RIDuzudidodUravavi/XPC/XPCObject.h"
#include "RIDuzudidodUravavi/XPCCoding/CodingKey.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCEncodingError.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCScalarKinds.h"

#include <QByteArray>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace riduzudidoduravavi {

// Receives what encoding one value writes; an encoder and the single-value
// container it hands out share one box.
struct XPCBox {
    XPCObject object;
};

class XPCEncoderImpl;

// How a type writes itself: records define `void encode(XPCEncoderImpl&) const`;
// the standard kinds are specialised below.
template<class T>
struct XPCEncodable {
    static void encode(const T& value, XPCEncoderImpl& encoder) { value.encode(encoder); }
};

namespace xpcencoding {
XPCObject scalarObject(bool value);
XPCObject scalarObject(const QString& value);
XPCObject scalarObject(double value);
XPCObject scalarObject(float value);
XPCObject signedObject(qint64 value);
XPCObject unsignedObject(quint64 value);

template<class T>
XPCObject scalar(const T& value)
{
    if constexpr (isXPCSignedKind<T>)
        return signedObject(qint64(value));
    else if constexpr (isXPCUnsignedKind<T>)
        return unsignedObject(quint64(value));
    else
        return scalarObject(value);
}

XPCObject uuidObject(const QUuid& uuid);

// Byte buffers and UUIDs become data and uuid objects; anything else writes itself.
template<class T>
void encodeNested(const T& value, const std::shared_ptr<XPCBox>& box, const CodingPath& path);
} // namespace xpcencoding

class XPCUnkeyedEncodingContainer;
class XPCSingleValueEncodingContainer;

// Writes entries of one XPC dictionary under the keys' texts.
class XPCKeyedEncodingContainer {
public:
    XPCKeyedEncodingContainer(XPCObject dictionary, CodingPath codingPath);

    const CodingPath& codingPath() const { return m_codingPath; }

    // Leaves the key out: never a null object.
    void encodeNil(const QString&) { }

    template<class T>
    void encode(const T& value, const QString& key)
    {
        if constexpr (isXPCScalarKind<T>) {
            m_dictionary.setValue(key.toUtf8(), xpcencoding::scalar(value));
        } else {
            auto box = std::make_shared<XPCBox>();
            const CodingPath path = appending(m_codingPath, namedKey(key));
            xpcencoding::encodeNested(value, box, path);
            if (!box->object.exists())
                throw XPCEncodingError({path, QStringLiteral("Nested value did not encode any XPC object")});
            m_dictionary.setValue(key.toUtf8(), box->object);
        }
    }

    template<class T>
    void encodeIfPresent(const std::optional<T>& value, const QString& key)
    {
        if (value)
            encode(*value, key);
    }

    template<class T>
    void encodeConditional(const T& value, const QString& key)
    {
        encode(value, key);
    }

    XPCKeyedEncodingContainer nestedContainer(const QString& key);
    XPCUnkeyedEncodingContainer nestedUnkeyedContainer(const QString& key);
    // Encoders whose writes reach no container (nothing the service sends uses them).
    XPCEncoderImpl superEncoder();
    XPCEncoderImpl superEncoder(const QString& key);

private:
    XPCObject m_dictionary;
    CodingPath m_codingPath;
};

// Appends to one XPC array.
class XPCUnkeyedEncodingContainer {
public:
    XPCUnkeyedEncodingContainer(XPCObject array, CodingPath codingPath);

    const CodingPath& codingPath() const { return m_codingPath; }
    std::size_t count() const { return m_array.count(); }

    void encodeNil() { m_array.append(XPCObject::null()); }

    template<class T>
    void encode(const T& value)
    {
        if constexpr (isXPCScalarKind<T>) {
            m_array.append(xpcencoding::scalar(value));
        } else {
            auto box = std::make_shared<XPCBox>();
            xpcencoding::encodeNested(value, box, nextElementPath());
            // Unlike under a key, a value that writes nothing stands as a null element.
            m_array.append(box->object.exists() ? box->object : XPCObject::null());
        }
    }

    template<class T>
    void encodeConditional(const T& value)
    {
        encode(value);
    }

    template<class Sequence>
    void encodeContentsOf(const Sequence& elements)
    {
        for (const auto& element : elements)
            encode(element);
    }

    XPCKeyedEncodingContainer nestedContainer();
    XPCUnkeyedEncodingContainer nestedUnkeyedContainer();
    XPCEncoderImpl superEncoder();

private:
    CodingPath nextElementPath() const;

    XPCObject m_array;
    CodingPath m_codingPath;
};

// Replaces its box's object; the last write wins.
class XPCSingleValueEncodingContainer {
public:
    XPCSingleValueEncodingContainer(std::shared_ptr<XPCBox> storage, CodingPath codingPath);

    const CodingPath& codingPath() const { return m_codingPath; }

    // Writes nothing: the box keeps what it had.
    void encodeNil() { }

    template<class T>
    void encode(const T& value)
    {
        if constexpr (isXPCScalarKind<T>)
            m_storage->object = xpcencoding::scalar(value);
        else
            xpcencoding::encodeNested(value, m_storage, m_codingPath);
    }

private:
    std::shared_ptr<XPCBox> m_storage;
    CodingPath m_codingPath;
};

// The encoder that one value writes itself into.
class XPCEncoderImpl {
public:
    XPCEncoderImpl(std::shared_ptr<XPCBox> storage, CodingPath codingPath);

    const CodingPath& codingPath() const { return m_codingPath; }

    // A second request continues the same dictionary (or array).
    XPCKeyedEncodingContainer container();
    XPCUnkeyedEncodingContainer unkeyedContainer();
    XPCSingleValueEncodingContainer singleValueContainer();

private:
    std::shared_ptr<XPCBox> m_storage;
    CodingPath m_codingPath;
};

namespace XPCEncoder {
// The value's XPC object; throws XPCEncodingError when the value wrote nothing,
// and passes on what the value's own encoding throws.
template<class T>
XPCObject encode(const T& value)
{
    auto box = std::make_shared<XPCBox>();
    XPCEncoderImpl encoder(box, CodingPath());
    XPCEncodable<T>::encode(value, encoder);
    if (!box->object.exists())
        throw XPCEncodingError({CodingPath(), QStringLiteral("Value did not encode any XPC object")});
    return box->object;
}
} // namespace XPCEncoder

template<class T>
void xpcencoding::encodeNested(const T& value, const std::shared_ptr<XPCBox>& box, const CodingPath& path)
{
    if constexpr (std::is_same_v<T, QByteArray>) {
        box->object = XPCObject::data(value);
    } else if constexpr (std::is_same_v<T, QUuid>) {
        box->object = uuidObject(value);
    } else {
        XPCEncoderImpl encoder(box, path);
        XPCEncodable<T>::encode(value, encoder);
    }
}

// The scalar kinds write one object.
template<class T>
    requires isXPCScalarKind<T>
struct XPCEncodable<T> {
    static void encode(const T& value, XPCEncoderImpl& encoder) { encoder.singleValueContainer().encode(value); }
};

// An absent optional writes nothing.
template<class T>
struct XPCEncodable<std::optional<T>> {
    static void encode(const std::optional<T>& value, XPCEncoderImpl& encoder)
    {
        XPCSingleValueEncodingContainer container = encoder.singleValueContainer();
        if (value)
            container.encode(*value);
        else
            container.encodeNil();
    }
};

template<class T>
struct XPCEncodable<std::vector<T>> {
    static void encode(const std::vector<T>& elements, XPCEncoderImpl& encoder)
    {
        XPCUnkeyedEncodingContainer container = encoder.unkeyedContainer();
        container.encodeContentsOf(elements);
    }
};

// On their own (not nested), a byte buffer writes its bytes as a sequence
// of unsigned integers and a UUID its upper-case text, as they encode
// themselves in the generic model.
template<>
struct XPCEncodable<QByteArray> {
    static void encode(const QByteArray& bytes, XPCEncoderImpl& encoder);
};

template<>
struct XPCEncodable<QUuid> {
    static void encode(const QUuid& uuid, XPCEncoderImpl& encoder);
};

} // namespace riduzudidoduravavi
