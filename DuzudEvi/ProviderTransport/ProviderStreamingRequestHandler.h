#pragma once

#include "ProviderTransport/ProviderTransferResult.h"
#include "Providers/AIProviderRequestFormat.h"
#include "StreamDecoding/AgentStreamUpdateKind.h"
#include "StreamDecoding/AgentToolStreamProgress.h"
#include "StreamDecoding/ProviderStreamAccumulator.h"
#include "StreamDecoding/ServerSentEventDecoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace duzudevi {

// Follows the body of one model request as it arrives: decides whether it
// is an event stream, feeds the events into the format's accumulator, sends
// throttled live updates, and at the end completes with the assembled
// response (or the raw body) and any failure. Used from one thread only.
class ProviderStreamingRequestHandler {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using StreamUpdate = std::function<void(AgentStreamUpdateKind kind, const QString& text,
                                            const std::optional<AgentToolStreamProgress>& tool)>;
    using Completion = std::function<void(ProviderTransferResult result)>;

    // A text update that grew by less than this waits for the throttle.
    static constexpr qsizetype textGrowthSentAtOnce = 48;
    static constexpr std::chrono::milliseconds textThrottle{80};
    static constexpr std::chrono::milliseconds toolThrottle{250};

    ProviderStreamingRequestHandler(AIProviderRequestFormat format, Completion completion);

    StreamUpdate onStreamUpdate;
    // Called once, on the first non-empty chunk of the body.
    std::function<void()> onBytesDelivered;

    void setClock(Clock clock) { m_now = std::move(clock); }

    void didReceiveResponse(const ProviderHttpResponse& response);
    void didReceiveData(QByteArrayView chunk);
    // Called once, with the transport's failure or none.
    void didComplete(std::optional<ProviderNetworkError> transportError);

private:
    struct ToolEmission {
        qint64 bytes = 0;
        std::chrono::steady_clock::time_point date;
        bool hadPath = false;
    };
    enum class Pacing { throttled, immediate };

    // Decides the body kind from its first bytes; gives the bytes to decode
    // once it is a stream, none while undecided or when it is not.
    std::optional<QByteArray> sniffBody(QByteArrayView chunk);
    void decode(QByteArrayView bytes);
    // The decoder's next complete event; none when none is left or the decoder failed, which is then stored.
    std::optional<ServerSentEventDecoder::EventView> nextDecodedEvent();
    // Hands events to the accumulator; false once the stream failed.
    bool consumeEvents(const std::vector<ServerSentEventDecoder::Event>& events, Pacing pacing);
    bool consumeEvent(QByteArrayView data, Pacing pacing);
    void emitTextUpdate(AgentStreamUpdateKind kind, bool force);
    void emitToolUpdate(Pacing pacing);
    void storeStreamFailure();
    void complete(std::optional<ProviderTransferResult::Failure> failure);

    ProviderStreamAccumulator m_accumulator;
    Completion m_completion;
    Clock m_now;
    bool m_didDeliverBytes = false;
    ServerSentEventDecoder m_eventDecoder;
    std::optional<ProviderHttpResponse> m_response;
    QByteArray m_responseData;
    bool m_isEventStream = false;
    std::optional<ProviderTransferResult::Failure> m_streamError;
    std::map<AgentStreamUpdateKind, qsizetype> m_lastEmittedSize;
    std::map<AgentStreamUpdateKind, std::chrono::steady_clock::time_point> m_lastEmissionDate;
    std::map<qint64, ToolEmission> m_lastToolEmission;
    bool m_isAwaitingBodySniff = false;
};

} // namespace duzudevi
