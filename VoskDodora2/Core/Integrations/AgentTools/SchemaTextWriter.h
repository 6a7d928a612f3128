#pragma once

#include "Values/JSONValue.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <string>
#include <string_view>

namespace vosk::IntegrationTools {

// Compact JSON text written straight into a string, without a tree of
// values in between: how the model's schemas are kept until a tool is sent.
// Members and elements are separated as they come, so a caller only opens,
// names and closes.
class SchemaTextWriter {
public:
    explicit SchemaTextWriter(std::string& text);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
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

    std::string& m_text;
};

} // namespace vosk::IntegrationTools
