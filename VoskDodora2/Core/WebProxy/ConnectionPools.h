#pragma once

#include "Core/WebProxy/ConnectionPool.h"
#include "Core/WebProxy/RequestHeadBudget.h"
#include "Core/WebProxy/WebProxyLimits.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vosk {

// The proxy's limits on connections at once and on unfinished heads, held
// for each pool alone: a page at its limit closes or refuses only its own
// connections. A connection is of no pool until its first head names its
// share; those connections (a page's for the moment its head takes to come,
// a local process's that never sends one) are a pool of their own.
//
// Lives on the proxy thread.
class ConnectionPools final {
public:
    // Nothing: the connections whose share no head has named yet.
    using Pool = std::optional<ConnectionPool>;
    // How many of the proxy's open connections are in a pool.
    using OpenCount = std::function<qsizetype(const Pool&)>;

    ConnectionPools(WebProxyLimits limits, OpenCount openIn);
    ~ConnectionPools();

    ConnectionPools(const ConnectionPools&) = delete;
    ConnectionPools& operator=(const ConnectionPools&) = delete;

    // The budget the pool's unfinished heads share.
    RequestHeadBudget& headBudgetOf(const Pool& pool);
    // Whether a connection joining the pool would close another of it (or be refused).
    bool isFull(const Pool& pool) const;
    // Whether a connection may join the pool, once the pool's oldest
    // unfinished head made room if need be; false when it has none.
    bool makeRoom(const Pool& pool);

    // Of every pool together.
    int unfinishedHeads() const;
    qsizetype unfinishedHeadBytes() const;

private:
    WebProxyLimits m_limits;
    OpenCount m_openIn;
    // Made as a pool's first head begins; a pool's goes once it holds no head.
    std::map<Pool, std::unique_ptr<RequestHeadBudget>> m_budgets;
};

} // namespace vosk
