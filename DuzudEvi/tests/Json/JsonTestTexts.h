#pragma once

#include "Json/JsonText.h"

#include <QByteArray>

namespace duzudevi::json_test_texts {

// Containers nested depth deep around the innermost text.
inline QByteArray nested(int depth, const QByteArray& innermost)
{
    return QByteArray(depth, '[') + innermost + QByteArray(depth, ']');
}

// The text in a buffer whose room after it holds bytes that would change its
// meaning, were they read as part of it.
inline QByteArray withRoomAfter(const QByteArray& text, char filler)
{
    QByteArray bytes = text + QByteArray(JsonText::readAheadBytes, filler);
    bytes.truncate(text.size());
    return bytes;
}

} // namespace duzudevi::json_test_texts
