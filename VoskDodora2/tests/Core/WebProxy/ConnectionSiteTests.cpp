// The site a connection counts toward: hosts of one registrable domain
// share one, whatever their labels or a trailing dot; addresses and public
// suffixes stand alone.

#include "Core/WebProxy/ConnectionSite.h"

#include <gtest/gtest.h>

using vosk::connectionSite;

namespace {

struct SiteCase {
    const char* host;
    const char* site;
};

class ConnectionSites : public ::testing::TestWithParam<SiteCase> {};

TEST_P(ConnectionSites, AreTheHostsRegistrableDomain)
{
    EXPECT_EQ(connectionSite(QString::fromUtf8(GetParam().host)), QString::fromUtf8(GetParam().site));
}

INSTANTIATE_TEST_SUITE_P(Hosts, ConnectionSites,
                         ::testing::Values(SiteCase{"example.com", "example.com"},
                                           SiteCase{"a.b.example.com", "example.com"},
                                           SiteCase{"News.Example.CO.UK", "example.co.uk"},
                                           SiteCase{"host-3.crowding.test", "crowding.test"},
                                           SiteCase{"a.example.com.", "example.com"},
                                           SiteCase{"s1.test.", "s1.test"},
                                           SiteCase{"News.Example.CO.UK..", "example.co.uk"},
                                           SiteCase{"co.uk", "co.uk"},
                                           SiteCase{"co.uk.", "co.uk"},
                                           SiteCase{"127.0.0.2", "127.0.0.2"},
                                           SiteCase{"10.1.2.3", "10.1.2.3"},
                                           SiteCase{"::1", "::1"},
                                           SiteCase{"2001:DB8::1", "2001:db8::1"}));

} // namespace
