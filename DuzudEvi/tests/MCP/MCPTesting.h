#pragma once

#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Values/JSONValue.h"

#include <QByteArray>

namespace mcptesting {

// A JSON value written as JSON text, read as a server's answer is read.
inline duzudevi::JSONValue json(const char* text)
{
    return duzudevi::decodeJson<duzudevi::JSONValue>(duzudevi::JsonText::parse(QByteArray(text)));
}

} // namespace mcptesting
