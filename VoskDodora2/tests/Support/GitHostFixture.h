#pragma once

#include "FakeGitHttpsServer.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {

// Tests that clone over HTTPS from the loopback git host, on top of the
// fixture they otherwise need. It serves "/tool.git", whose README.md reads
// "served over https\n". The tests are skipped, with the reason, where the
// host cannot run.
template<class Base>
class WithGitHost : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        const QString unavailable = testsupport::FakeGitHttpsServer::unavailableReason();
        if (!unavailable.isEmpty())
            GTEST_SKIP() << qPrintable(unavailable);
        server = testsupport::FakeGitHttpsServer::start();
        server->addRepository(QStringLiteral("tool"), "served over https\n");
    }

    QString toolAddress() const { return server->url(QStringLiteral("/tool.git")).toString(); }

    std::unique_ptr<testsupport::FakeGitHttpsServer> server;
};

using GitHostFixture = WithGitHost<::testing::Test>;

} // namespace vosk::testing
