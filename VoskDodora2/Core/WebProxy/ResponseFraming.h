#pragma once

#include "Core/WebProxy/HttpHead.h"
#include "Core/WebProxy/MessageBodyEnd.h"

#include <QByteArrayView>
#include <QList>

#include <optional>

namespace vosk {

// How a server's final answer frames its body for the proxy, and the
// framing fields its client gets in place of the server's, which tell the
// same end: the client then reads the body exactly as far as the proxy
// relays it, and never takes a tail of it for its next answer.
struct ResponseFraming {
    MessageBodyEnd bodyEnd = MessageBodyEnd::none();
    // The Content-Length or Transfer-Encoding the client's head carries;
    // nothing where no reader looks at them (a HEAD's, 204's or 304's
    // answer, whose fields pass as they came).
    std::optional<QList<HttpHeadField>> framingFields;

    // Nothing when the head frames the body in contradictory or unreadable
    // ways (lengths that disagree, a coding that is no token).
    static std::optional<ResponseFraming> of(QByteArrayView requestMethod, int status, const HttpHead& head);

    // The server's fields (those of one connection already left out) with
    // this framing's fields in place of its own.
    QList<HttpHeadField> fieldsForClient(QList<HttpHeadField> fields) const;
};

} // namespace vosk
