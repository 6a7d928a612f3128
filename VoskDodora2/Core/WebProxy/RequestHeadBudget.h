#pragma once

#include <QtGlobal>

#include <functional>
#include <list>

namespace vosk {

// The connections still sending their request's head (a kept connection
// waiting for its next request among them), and the bytes those heads hold
// together, kept within limits: past the number, the oldest of them is
// closed; past the bytes, the one holding most. A page's head comes
// whole at once, so what loses is a connection that keeps its head
// unfinished, such as a local process's that trickles many.
//
// Lives on the proxy thread.
class RequestHeadBudget final {
public:
    RequestHeadBudget(int heads, qsizetype bytes);
    ~RequestHeadBudget();

    RequestHeadBudget(const RequestHeadBudget&) = delete;
    RequestHeadBudget& operator=(const RequestHeadBudget&) = delete;

    // One connection's part, from its start (or its last answer's end)
    // until its head is whole or the connection ends. `close` ends the connection and, with it, the share;
    // the budget may call it as soon as the share is made.
    class Share final {
    public:
        Share(RequestHeadBudget& budget, std::function<void()> close);
        ~Share();

        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

        // Its head now holds this many bytes. False when it is itself the
        // connection to close to keep the budget: its owner closes it.
        [[nodiscard]] bool hold(qsizetype bytes);

    private:
        friend class RequestHeadBudget;

        RequestHeadBudget& m_budget;
        std::function<void()> m_close;
        qsizetype m_bytes = 0;
        std::list<Share*>::iterator m_place;
    };

    int heads() const { return int(m_shares.size()); }
    // Whether a new share closes the oldest.
    bool isFull() const { return heads() >= m_headLimit; }
    qsizetype bytes() const { return m_bytes; }

    // Closes the connection whose head has been unfinished longest; false
    // when no head is unfinished.
    bool closeOldest();

private:
    static void closeOwner(const Share& share);
    Share* holdingMost() const;

    int m_headLimit;
    qsizetype m_byteLimit;
    std::list<Share*> m_shares; // the oldest first
    qsizetype m_bytes = 0;
};

} // namespace vosk
