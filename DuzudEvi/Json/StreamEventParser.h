#pragma once

#include <QByteArrayView>
#include <memory>

namespace simdjson::dom {
class parser;
}

namespace duzudevi {

class StreamEventValue;

// Parses the JSON of streamed events one after another, reusing its buffers,
// by the same rules as JsonText::parse (its depth limit included). Bytes
// that are not UTF-8 read as U+FFFD, as providers' text always has.
class StreamEventParser {
public:
    StreamEventParser();
    ~StreamEventParser();

    // The root of the event's JSON, valid until the next parse. Throws
    // JsonDecodeError for text that is not JSON or is nested too deeply.
    StreamEventValue parse(QByteArrayView text);

private:
    std::unique_ptr<simdjson::dom::parser> m_parser;
    // For the rare event that simdjson refuses and JsonText reads: that
    // reading, written out again, is what this one parses.
    std::unique_ptr<simdjson::dom::parser> m_rereadParser;
};

} // namespace duzudevi
