#pragma once

#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceReply.h"
#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceReplyReading.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCChannel.h"
#include "RIDuzudidodUravavi/XPC/XPCErrors.h"

#include "RADurerirEdad/Async/AsyncChannel.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace riduzudidoduravavi {

// One device-control push stream on a channel of its own: the request is
// sent, every pushed message is read into a value (or nothing) and
// acknowledged, and the stream ends once, by the request's reply, a lost
// connection, a message that cannot be read, or silence until the time
// limit. Everything runs on the channel's queue; handlers hold the exchange
// weakly, and the stream's termination keeps it alive and cancels the channel.
template<class Value>
class CoreDeviceStreamExchange : public std::enable_shared_from_this<CoreDeviceStreamExchange<Value>> {
public:
    using Transform = std::function<std::optional<Value>(const XPCObject& message)>;

    // Starts the exchange on the channel's queue and returns its stream at once.
    static radureriredad::AsyncChannel<Value> open(std::shared_ptr<SimulatorXPCChannel> channel, double timeout,
                                                   Transform transform, XPCObject request)
    {
        auto exchange = std::shared_ptr<CoreDeviceStreamExchange>(
            new CoreDeviceStreamExchange(std::move(channel), timeout, std::move(transform)));
        radureriredad::AsyncChannel<Value> stream = exchange->m_stream;
        stream.onTermination([exchange] { exchange->m_channel->cancel(); });
        const std::weak_ptr<CoreDeviceStreamExchange> weak = exchange;
        exchange->m_channel->queue()->async([weak, request = std::move(request)] {
            if (const auto alive = weak.lock())
                alive->start(request);
        });
        return stream;
    }

private:
    CoreDeviceStreamExchange(std::shared_ptr<SimulatorXPCChannel> channel, double timeout, Transform transform)
        : m_channel(std::move(channel))
        , m_timeout(timeout)
        , m_transform(std::move(transform))
    {
    }

    void start(const XPCObject& request)
    {
        const std::weak_ptr<CoreDeviceStreamExchange> weak = this->weak_from_this();
        m_channel->activate([weak](SimulatorXPCEvent event) {
            if (const auto alive = weak.lock())
                alive->handle(std::move(event));
        });
        m_channel->request(request, [weak](SimulatorXPCChannel::Outcome outcome) {
            if (const auto alive = weak.lock())
                alive->handleReply(std::move(outcome));
        });
        scheduleTimeout(weak);
    }

    // A waiting thread that hands the timeout to the queue, and gives up as
    // soon as the exchange is gone.
    void scheduleTimeout(std::weak_ptr<CoreDeviceStreamExchange> weak)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(m_timeout);
        std::thread([weak, deadline, queue = m_channel->queue()] {
            while (std::chrono::steady_clock::now() < deadline) {
                if (weak.expired())
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            queue->async([weak] {
                if (const auto alive = weak.lock())
                    alive->handleTimeout();
            });
        }).detach();
    }

    void handle(SimulatorXPCEvent event)
    {
        if (m_finished)
            return;
        if (event.kind != SimulatorXPCEvent::Kind::message) {
            end(std::make_exception_ptr(SimulatorCoreDeviceError::unavailable(connectionClosedText())));
            return;
        }
        m_received = true;
        std::optional<Value> value;
        try {
            value = m_transform(event.message);
        } catch (...) {
            end(std::current_exception());
            return;
        }
        if (value)
            m_stream.send(std::move(*value));
        acknowledge(event.message);
    }

    static QString connectionClosedText() { return QStringLiteral("Connection closed before the stream completed"); }

    static bool isConnectionLoss(const SimulatorXPCError& error)
    {
        const auto named = [&error](const XPCObject& lost) {
            const std::optional<QByteArray> text = XPCErrors::description(lost);
            return text && error.description().endsWith(QString::fromUtf8(*text));
        };
        return named(XPCErrors::connectionInterrupted()) || named(XPCErrors::connectionInvalid());
    }

    void acknowledge(const XPCObject& message)
    {
        if (message.type() != XPCType::dictionary)
            return;
        XPCObject reply = XPCObject::createReply(message);
        if (!reply.exists())
            return;
        reply.setValue("CoreDevice.XPCMessageKey.cancellationRequested", XPCObject::boolean(false));
        m_channel->send(reply);
    }

    void handleReply(SimulatorXPCChannel::Outcome outcome)
    {
        if (m_finished)
            return;
        if (const auto* error = std::get_if<SimulatorXPCError>(&outcome)) {
            // The reply handler hears a lost connection before the event handler does.
            end(std::make_exception_ptr(SimulatorCoreDeviceError::unavailable(
                isConnectionLoss(*error) ? connectionClosedText() : error->description())));
            return;
        }
        try {
            CoreDeviceReplyReading::read<CoreDeviceReply::Envelope<CoreDeviceReply::CoreDeviceEmptyOutput>>(std::get<XPCObject>(outcome));
        } catch (...) {
            end(std::current_exception());
            return;
        }
        end(nullptr);
    }

    void handleTimeout()
    {
        if (m_finished || m_received)
            return;
        end(std::make_exception_ptr(SimulatorCoreDeviceError::timedOut()));
    }

    void end(std::exception_ptr failure)
    {
        m_finished = true;
        if (failure)
            m_stream.fail(std::move(failure));
        else
            m_stream.finish();
    }

    const std::shared_ptr<SimulatorXPCChannel> m_channel;
    const double m_timeout;
    const Transform m_transform;
    radureriredad::AsyncChannel<Value> m_stream;
    bool m_finished = false;
    bool m_received = false;
};

} // namespace riduzudidoduravavi
