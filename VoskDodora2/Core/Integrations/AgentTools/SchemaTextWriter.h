#pragma once

#include "Values/JSONValue.h"

#include <QByteArray>
#include <QStringView>
#include <QtGlobal>

#include <string>
#include <string_view>

namespace vosk::IntegrationTools {

// Compact JSON text written straight from values, without a tree in
// between: how the model's schemas are kept until a tool is sent. Members
// and elements are separated as they come, so a caller only opens, names
// and closes.
class SchemaTextWriter {
public:
    // Starts a new text, keeping the memory the last one grew.
    void clear() { m_size = 0; }
    QByteArray text() const { return QByteArray(m_bytes.data(), qsizetype(m_size)); }

    void beginObject();
    void endObject() { put('}'); }
    void beginArray();
    void endArray() { put(']'); }
    // A key of our own, which needs no escape.
    void key(std::string_view plainKey);
    void key(QStringView text);

    void string(QStringView text);
    void integer(qint64 number);
    // Any value as it is; a number that is not finite is written as null, as nlohmann writes it.
    void value(const duzudevi::JSONValue& value);

private:
    void separate();
    void quoted(QStringView text);
    void floatingPoint(double number);
    void escaped(char byte);
    // Writes the text narrowed to ASCII when that is all it takes; false,
    // with nothing written, for a text that needs more.
    bool putNarrowedIfPlain(QStringView text);

    // Room for more bytes at m_size. The buffer's size is its capacity: the
    // bytes past m_size are not written yet.
    char* room(size_t more)
    {
        if (m_bytes.size() - m_size < more)
            grow(more);
        return m_bytes.data() + m_size;
    }
    void grow(size_t more);
    void put(char byte)
    {
        *room(1) = byte;
        ++m_size;
    }
    void put(std::string_view bytes)
    {
        bytes.copy(room(bytes.size()), bytes.size());
        m_size += bytes.size();
    }

    std::string m_bytes;
    size_t m_size = 0;
};

} // namespace vosk::IntegrationTools
