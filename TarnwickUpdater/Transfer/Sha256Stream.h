#pragma once

#include <QByteArray>

#include <memory>

struct evp_md_ctx_st;

namespace tarnwick::updater {

// SHA-256 over bytes that come in pieces, as a download arrives.
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;

    void add(const char* data, qsizetype size);
    // The raw digest; the stream is spent afterwards.
    QByteArray finish();

private:
    struct ContextFree {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextFree> m_context;
};

} // namespace tarnwick::updater
