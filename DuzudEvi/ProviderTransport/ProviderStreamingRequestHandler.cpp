#include "ProviderTransport/ProviderStreamingRequestHandler.h"

#include "Foundation/UserFacingError.h"

#include <ctime>

namespace duzudevi {

namespace {

QByteArray trimmedOfBlanks(QByteArray text)
{
    const auto isBlank = [](char byte) { return byte == ' ' || byte == '\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The failure a throwing accumulator or decoder left: its own stream error,
// or any other error (unreadable event JSON), which is not the transport's.
ProviderTransferResult::Failure failureFromCurrentException()
{
    try {
        throw;
    } catch (const ProviderStreamError& error) {
        return error;
    } catch (const UserFacingError& error) {
        return ProviderNetworkError::otherError(error.message());
    } catch (const std::exception& error) {
        return ProviderNetworkError::otherError(QString::fromUtf8(error.what()));
    }
}

// The throttles span tens of milliseconds, which the coarse monotonic clock
// (the same clock, a few milliseconds fine) tells at a fraction of the cost
// of a precise reading; it is read for nearly every event.
std::chrono::steady_clock::time_point coarseNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

} // namespace

ProviderStreamingRequestHandler::ProviderStreamingRequestHandler(AIProviderRequestFormat format, Completion completion)
    : m_accumulator(format)
    , m_completion(std::move(completion))
    , m_now(coarseNow)
{
}

void ProviderStreamingRequestHandler::didReceiveResponse(const ProviderHttpResponse& response)
{
    m_response = response;
    // An error status keeps its body whole, whatever its content type, for the result rules to read.
    if (response.statusCode != 200)
        return;
    const QByteArray contentType = trimmedOfBlanks(response.header("Content-Type").value_or(QByteArray()).toLower());
    if (contentType.startsWith("text/event-stream"))
        m_isEventStream = true;
    else if (!contentType.contains("json") && !contentType.startsWith("text/html"))
        m_isAwaitingBodySniff = true;
}

void ProviderStreamingRequestHandler::didReceiveData(QByteArrayView chunk)
{
    if (!m_didDeliverBytes && !chunk.isEmpty()) {
        m_didDeliverBytes = true;
        if (onBytesDelivered)
            onBytesDelivered();
    }
    if (m_streamError)
        return;
    if (m_isAwaitingBodySniff) {
        if (const std::optional<QByteArray> streamStart = sniffBody(chunk))
            decode(*streamStart);
        return;
    }
    if (m_isEventStream)
        decode(chunk);
    else
        m_responseData.append(chunk);
}

std::optional<QByteArray> ProviderStreamingRequestHandler::sniffBody(QByteArrayView chunk)
{
    m_responseData.append(chunk);
    const auto kind = ServerSentEventDecoder::looksLikeEventStream(m_responseData);
    if (kind == ServerSentEventDecoder::BodyKind::undecided)
        return std::nullopt;
    m_isAwaitingBodySniff = false;
    m_isEventStream = kind == ServerSentEventDecoder::BodyKind::eventStream;
    if (!m_isEventStream)
        return std::nullopt;
    // Everything kept while undecided is the start of the stream.
    return std::exchange(m_responseData, QByteArray());
}

void ProviderStreamingRequestHandler::decode(QByteArrayView bytes)
{
    try {
        m_eventDecoder.push(bytes);
    } catch (...) {
        storeStreamFailure();
        return;
    }
    // Each event is read where the decoder holds it, without a copy of its own.
    while (const std::optional<ServerSentEventDecoder::EventView> event = nextDecodedEvent()) {
        if (!consumeEvent(event->data, Pacing::throttled))
            return;
    }
}

std::optional<ServerSentEventDecoder::EventView> ProviderStreamingRequestHandler::nextDecodedEvent()
{
    try {
        return m_eventDecoder.nextEvent();
    } catch (...) {
        storeStreamFailure();
        return std::nullopt;
    }
}

bool ProviderStreamingRequestHandler::consumeEvents(const std::vector<ServerSentEventDecoder::Event>& events,
                                                    Pacing pacing)
{
    for (const ServerSentEventDecoder::Event& event : events) {
        if (!consumeEvent(event.data, pacing))
            return false;
    }
    return true;
}

bool ProviderStreamingRequestHandler::consumeEvent(QByteArrayView data, Pacing pacing)
{
    ProviderStreamAccumulator::Kinds changedKinds;
    try {
        changedKinds = m_accumulator.consume(data);
    } catch (...) {
        storeStreamFailure();
        return false;
    }
    for (const AgentStreamUpdateKind kind : changedKinds) {
        if (kind == AgentStreamUpdateKind::tool)
            emitToolUpdate(pacing);
        else
            emitTextUpdate(kind, pacing == Pacing::immediate);
    }
    return true;
}

void ProviderStreamingRequestHandler::emitTextUpdate(AgentStreamUpdateKind kind, bool force)
{
    // The texts only grow, so their size tells whether anything changed. Holding
    // a copy instead would make the next append copy the whole text.
    const qsizetype size = m_accumulator.textSize(kind);
    const qsizetype lastSize = m_lastEmittedSize[kind];
    if (size == 0 || size == lastSize)
        return;
    const auto now = m_now();
    if (!force && lastSize > 0 && size - lastSize < textGrowthSentAtOnce && now - m_lastEmissionDate[kind] < textThrottle)
        return;
    m_lastEmittedSize[kind] = size;
    m_lastEmissionDate[kind] = now;
    if (onStreamUpdate) {
        onStreamUpdate(kind, kind == AgentStreamUpdateKind::thinking ? m_accumulator.thinkingText() : m_accumulator.visibleText(),
                       std::nullopt);
    }
}

void ProviderStreamingRequestHandler::emitToolUpdate(Pacing pacing)
{
    const std::optional<AgentToolStreamProgress>& progress = m_accumulator.toolProgress();
    if (!progress)
        return;
    const auto now = m_now();
    const auto previous = m_lastToolEmission.find(progress->blockIndex);
    bool send = true;
    if (pacing == Pacing::throttled && previous != m_lastToolEmission.end()) {
        const bool pathAppeared = progress->filePath && !previous->second.hadPath;
        if (!pathAppeared && !progress->isComplete) {
            send = progress->bytes != previous->second.bytes && now - previous->second.date >= toolThrottle;
        }
    }
    if (!send)
        return;
    m_lastToolEmission[progress->blockIndex] = ToolEmission{progress->bytes, now, progress->filePath.has_value()};
    if (onStreamUpdate)
        onStreamUpdate(AgentStreamUpdateKind::tool, QString(), progress);
}

void ProviderStreamingRequestHandler::storeStreamFailure()
{
    m_streamError = failureFromCurrentException();
}

void ProviderStreamingRequestHandler::didComplete(std::optional<ProviderNetworkError> transportError)
{
    if (transportError) {
        // A body past the transport's size cap fails like a stream that grew too large.
        if (transportError->isURLError(URLErrorCode::dataLengthExceedsMaximum)) {
            m_responseData.clear();
            return complete(ProviderStreamError::tooLarge());
        }
        return complete(std::move(transportError));
    }
    if (m_streamError || !m_isEventStream)
        return complete(m_streamError);

    std::vector<ServerSentEventDecoder::Event> lastEvents;
    try {
        lastEvents = m_eventDecoder.finish();
    } catch (...) {
        storeStreamFailure();
        return complete(m_streamError);
    }
    if (!consumeEvents(lastEvents, Pacing::immediate))
        return complete(m_streamError);
    // Qt does not always report a chunked body cut before its last chunk: a
    // stream without its format's final event lost its connection, whatever
    // the transport said, and must never pass for a whole answer.
    if (!m_accumulator.isComplete()) {
        return complete(ProviderNetworkError::urlError(URLErrorCode::networkConnectionLost,
                                                       QStringLiteral("The stream ended before its final event.")));
    }
    emitTextUpdate(AgentStreamUpdateKind::thinking, true);
    emitTextUpdate(AgentStreamUpdateKind::response, true);
    try {
        m_responseData = m_accumulator.assembledResponse();
    } catch (...) {
        storeStreamFailure();
    }
    complete(m_streamError);
}

void ProviderStreamingRequestHandler::complete(std::optional<ProviderTransferResult::Failure> failure)
{
    ProviderTransferResult result;
    if (!m_responseData.isEmpty())
        result.body = m_responseData;
    result.response = m_response;
    result.failure = std::move(failure);
    result.deliveredBytes = m_didDeliverBytes;
    m_completion(std::move(result));
}

} // namespace duzudevi
