#pragma once

#include "FakeModelServer.h"

#include <memory>

namespace vosk::screens {

// A model answer held open after its headers, so that the chat that asked
// runs until the test finishes the answer.
struct HeldModelAnswer {
    std::shared_ptr<testsupport::HttpResponder> responder;
    testsupport::HttpRequest request;

    bool isHeld() const { return responder && responder->isConnected(); }

    // Streams the events and keeps the answer open.
    void send(const QList<testsupport::ServerSentEvent>& events) const
    {
        responder->sendChunk(testsupport::FakeModelServer::eventStreamBody(events));
    }

    void finish(const QList<testsupport::ServerSentEvent>& events) const
    {
        responder->sendChunk(testsupport::FakeModelServer::eventStreamBody(events));
        responder->endStream();
    }

    // The scripted answer that holds the request it takes in the stream.
    static testsupport::ScriptedAnswer holding(std::shared_ptr<HeldModelAnswer> stream)
    {
        return testsupport::ScriptedAnswer::computed(
            [stream](const testsupport::HttpRequest& request, std::shared_ptr<testsupport::HttpResponder> responder) {
                responder->beginStream(200, testsupport::ScriptedAnswer::eventStreamHeaders());
                stream->request = request;
                stream->responder = std::move(responder);
            });
    }
};

} // namespace vosk::screens
