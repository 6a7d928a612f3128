#pragma once

#include <QByteArrayView>

namespace duzudevi {

class StreamEventValue;

// Parses the JSON of streamed events by the same rules as JsonText::parse
// (its depth limit included). Bytes that are not UTF-8 read as U+FFFD, as
// providers' text always has. Each thread keeps its parser, so the buffers
// of one event serve the next, across requests.
namespace StreamEventParser {

// The root of the event's JSON, valid until the next event is parsed on
// this thread. Throws JsonDecodeError for text that is not JSON or is
// nested too deeply.
StreamEventValue parse(QByteArrayView text);

} // namespace StreamEventParser

} // namespace duzudevi
