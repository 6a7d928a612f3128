#pragma once

#include "Core/WebProxy/HttpHead.h"

#include <QByteArray>
#include <QList>

namespace vosk {

// The fields of a head without those that speak of one connection only
// (Connection, Keep-Alive, Proxy-Connection, Proxy-Authorization and the
// fields that Connection names, but for the body's framing fields): the
// proxy makes connections of its own on both sides, so theirs do not pass it.
QList<HttpHeadField> withoutHopByHopFields(const QList<HttpHeadField>& fields);

// A head in its written form: the start line, the fields, and an empty line.
QByteArray writtenHead(const QByteArray& startLine, const QList<HttpHeadField>& fields);

} // namespace vosk
