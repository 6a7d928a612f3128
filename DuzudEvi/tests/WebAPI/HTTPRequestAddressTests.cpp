/*
 * Checks how a base address, a path and query items become one request address, and when no
 * address is given because the path leaves the base. The cases are rows of AddressCase that one
 * parameterised test runs through url, grouped into suites for relative paths, climbing paths,
 * absolute addresses and queries. A separate test covers sameOrigin, which compares scheme, host
 * and port.
 */
#include "WebAPI/HTTPRequestAddress.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using HTTPIntegrations::QueryItem;

namespace {

const QUrl addressBase("https://api.example.com/api");

struct AddressCase {
    const char* path;
    // Null when the path leaves the base.
    const char* expected;
    // These defaults let a row give just a path and its result; rows about another base or extra
    // items override them.
    QUrl base = addressBase;
    std::vector<QueryItem> query = {};
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// AddressCase. A failed case then shows its path instead of the raw bytes of the struct.
void PrintTo(const AddressCase& value, std::ostream* out)
{
    *out << value.path;
}

class AddressUnderBase : public ::testing::TestWithParam<AddressCase> { };

} // namespace

TEST_P(AddressUnderBase, IsUnderTheBaseOrNone)
{
    const AddressCase& sample = GetParam();
    const std::optional<QUrl> address = HTTPIntegrations::url(sample.base, QString::fromUtf8(sample.path), sample.query);
    // The return matters: a null expected text must not reach the string comparison below.
    if (!sample.expected) {
        EXPECT_FALSE(address) << address->toString().toStdString();
        return;
    }
    ASSERT_TRUE(address);
    // The default form of toString decodes some escapes, which would hide a wrong or absent
    // encoding; the fully encoded form shows what is sent.
    EXPECT_EQ(address->toString(QUrl::FullyEncoded).toStdString(), sample.expected);
}

// A leading slash still means below the base, so /api/users gives /api/api/users. Outer whitespace
// and the fragment are dropped and dot segments resolved. An escaped slash stays %2F, so it does
// not become a separator, while a % that starts no valid escape becomes %25.
INSTANTIATE_TEST_SUITE_P(
    RelativePaths, AddressUnderBase,
    ::testing::Values(AddressCase{"/users/42?expand=teams", "https://api.example.com/api/users/42?expand=teams"},
                    AddressCase{"users/42?expand=teams", "https://api.example.com/api/users/42?expand=teams"},
                    AddressCase{"  /users/42\n", "https://api.example.com/api/users/42"},
                    AddressCase{"/api/users", "https://api.example.com/api/api/users"},
                    AddressCase{"/a/../b", "https://api.example.com/api/b"},
                    AddressCase{"/./a", "https://api.example.com/api/a"},
                    AddressCase{"/a/", "https://api.example.com/api/a/"},
                    AddressCase{"/a#top", "https://api.example.com/api/a"},
                    AddressCase{"/a%2Fb", "https://api.example.com/api/a%2Fb"},
                    AddressCase{"/a b", "https://api.example.com/api/a%20b"},
                    AddressCase{"/caf\xc3\xa9", "https://api.example.com/api/caf%C3%A9"},
                    AddressCase{"/100%zz", "https://api.example.com/api/100%25zz"},
                    AddressCase{"/", "https://api.example.com/", QUrl("https://api.example.com")},
                    AddressCase{"/x", "https://api.example.com/api/x", QUrl("https://api.example.com/api/")}));

// Dots written as %2e count as dots in either case. /a/%2e%2e/b climbs out of a and lands on
// /api/b, which is still below the base; /a/%2E%2E/%2e%2e/x climbs once more and gives no address.
INSTANTIATE_TEST_SUITE_P(
    Climbing, AddressUnderBase,
    ::testing::Values(AddressCase{"../admin", nullptr}, AddressCase{"/api/../../x", nullptr},
                    AddressCase{"/%2e%2e/admin", nullptr}, AddressCase{"/a/%2E%2E/%2e%2e/x", nullptr},
                    AddressCase{"/a/%2e%2e/b", "https://api.example.com/api/b"}));

// An absolute address has to match the base's scheme, host and port, and its path has to be the
// base's path or lie below it by whole segments: /apix begins with /api but is refused. Port 443
// and a host in capitals are normalised before the comparison. A raw space is refused here, though
// a relative path has it escaped.
INSTANTIATE_TEST_SUITE_P(
    AbsoluteAddresses, AddressUnderBase,
    ::testing::Values(AddressCase{"https://api.example.com/api/users", "https://api.example.com/api/users"},
                    AddressCase{"https://API.EXAMPLE.COM:443/api/users", "https://api.example.com/api/users"},
                    AddressCase{"https://api.example.com/api", "https://api.example.com/api"},
                    AddressCase{"https://api.example.com/api/x?q=a%20b#f", "https://api.example.com/api/x?q=a%2520b"},
                    AddressCase{"https://api.example.com/other", nullptr},
                    AddressCase{"https://api.example.com/apix", nullptr},
                    AddressCase{"http://api.example.com/api/users", nullptr},
                    AddressCase{"https://api.example.com:8443/api/users", nullptr},
                    AddressCase{"https://evil.example/api/users", nullptr},
                    AddressCase{"https://user@evil.example/api", nullptr},
                    // A redirect address inside the path's own query makes it absolute, and foreign.
                    AddressCase{"/login?next=https://evil.example/", nullptr},
                    AddressCase{"https://api.example.com/api/a b", nullptr}));

// The base's own items come first, then those in the path, then the passed ones: key=1, y=2, z=3.
// Repeated names keep their order. In passed values &, =, +, ? and # are escaped, as they would
// otherwise change how the query is split, while /, : and @ stay. A percent sign in the path's
// query is taken as text, so %20 comes out as %2520.
INSTANTIATE_TEST_SUITE_P(
    Queries, AddressUnderBase,
    ::testing::Values(AddressCase{"/x?y=2", "https://api.example.com/api/x?key=1&y=2&z=3",
                                QUrl("https://api.example.com/api?key=1"), {{"z", "3"}}},
                    AddressCase{"/x", "https://api.example.com/api/x?a=&b=1&b=2", addressBase, {{"a", ""}, {"b", "1"}, {"b", "2"}}},
                    AddressCase{"/x", "https://api.example.com/api/x?q=a%26b%3Dc", addressBase, {{"q", "a&b=c"}}},
                    AddressCase{"/x", "https://api.example.com/api/x?q=1%2B1%3F%23", addressBase, {{"q", "1+1?#"}}},
                    AddressCase{"/x", "https://api.example.com/api/x?path=/a:b@c", addressBase, {{"path", "/a:b@c"}}},
                    AddressCase{"/x?q=a%20b", "https://api.example.com/api/x?q=a%2520b"}));

TEST(HTTPSameOrigin, ComparesSchemeHostAndPortWith443ForAMissingPort)
{
    EXPECT_TRUE(HTTPIntegrations::sameOrigin(QUrl("https://a.example/x"), QUrl("HTTPS://A.example:443/y")));
    EXPECT_FALSE(HTTPIntegrations::sameOrigin(QUrl("https://a.example"), QUrl("https://a.example:8443")));
    EXPECT_FALSE(HTTPIntegrations::sameOrigin(QUrl("https://a.example"), QUrl("http://a.example")));
    EXPECT_FALSE(HTTPIntegrations::sameOrigin(QUrl("https://a.example"), QUrl("https://b.example")));
    EXPECT_FALSE(HTTPIntegrations::sameOrigin(QUrl("/relative"), QUrl("https://a.example")));
    // Absent schemes and hosts compare as equal, so two relative addresses count as one origin.
    EXPECT_TRUE(HTTPIntegrations::sameOrigin(QUrl("/one"), QUrl("/two")));
}
