// Which addresses the agent's browser may open.

#include "Core/Browser/BrowseTool.h"

#include "NameTableResolver.h"
#include "RunTask.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// One written address and what must come of it. The meaning of expected hangs on opens: the whole
// URL if true, the refusal's full sentence if false.
struct AddressCase {
    QString text;
    // The address opened, or the refusal.
    QString expected;
    bool opens;
};

// Compares one result with its case. It is shared by the check that only reads the text and the
// one that looks names up, so both have to give the same URLs and sentences. A failed ASSERT
// leaves only this function, and the caller's loop goes on with the next case.
void expectChecked(const AddressCase& example, const BrowseTool::CheckedURL& checked)
{
    SCOPED_TRACE(example.text.toStdString());
    if (example.opens) {
        // The text after << is built only when the assertion fails, and then the variant holds the
        // other type, so this std::get does not throw.
        ASSERT_TRUE(std::holds_alternative<QUrl>(checked)) << std::get<ToolFailure>(checked).message().toStdString();
        EXPECT_EQ(std::get<QUrl>(checked).toString(), example.expected);
    } else {
        ASSERT_TRUE(std::holds_alternative<ToolFailure>(checked)) << std::get<QUrl>(checked).toString().toStdString();
        EXPECT_EQ(std::get<ToolFailure>(checked).message(), example.expected);
    }
}

QString refusal(const char* host)
{
    return QString::fromUtf8(host) + QStringLiteral(" is a local or private network address, which the browser refuses.");
}

// Hosts written as addresses, in every form the URL parser reads, and names
// refused by their text: no lookup is needed to refuse them.
const std::vector<AddressCase>& writtenAddresses()
{
    // The number forms all come down to the same few addresses. 0xA9 is 169 and 0xFE is 254, as
    // are octal 0251 and 0376, and 167772161 is 10 times 2 to the 24th plus 1, which is 10.0.0.1.
    // A closing dot is kept in the sentence but does not get an address past the check. The last
    // two rows are public addresses, so that a check refusing every numeric host would fail too.
    static const std::vector<AddressCase> cases{
        {"169.254.169.254", refusal("169.254.169.254"), false},
        {"https://[::ffff:169.254.169.254]/latest/meta-data/", refusal("::ffff:169.254.169.254"), false},
        {"[::ffff:a9fe:a9fe]", refusal("::ffff:169.254.169.254"), false},
        {"[64:ff9b::a9fe:a9fe]", refusal("64:ff9b::a9fe:a9fe"), false},
        {"[fd00:ec2::254]", refusal("fd00:ec2::254"), false},
        {"[fe80::1]", refusal("fe80::1"), false},
        {"[ff02::1]", refusal("ff02::1"), false},
        {"[::]", refusal("::"), false},
        {"100.64.0.1", refusal("100.64.0.1"), false},
        {"0.0.0.0", refusal("0.0.0.0"), false},
        {"0", refusal("0.0.0.0"), false},
        {"0xA9FEA9FE", refusal("169.254.169.254"), false},
        {"0251.0376.0251.0376", refusal("169.254.169.254"), false},
        {"167772161", refusal("10.0.0.1"), false},
        {"169.254.169.254.", refusal("169.254.169.254."), false},
        {"metadata.google.internal", refusal("metadata.google.internal"), false},
        {"instance-data", refusal("instance-data"), false},
        {"router.home.arpa", refusal("router.home.arpa"), false},
        {"[2a00:1450::1]", "https://[2a00:1450::1]", true},
        {"203.0.113.5", "https://203.0.113.5", true},
    };
    return cases;
}

TEST(BrowseToolAddressTest, HttpsAndThisComputersServersPassAndEverythingElseIsRefusedWithItsReason)
{
    struct Case {
        QString text;
        // The address opened, or the refusal.
        QString expected;
        bool opens;
    };
    const std::vector<Case> cases{
        {"localhost:3000", "http://localhost:3000", true},
        {"HTTPS://127.0.0.1:8443/app", "https://127.0.0.1:8443/app", true},
        {"[::1]:5173", "http://[::1]:5173", true},
        {"app.localhost", "http://app.localhost", true},
        {"localhost.:3000", "http://localhost.:3000", true},
        {"App.LocalHost.:5173", "http://app.localhost.:5173", true},
        {"example.com", "https://example.com", true},
        {"http://example.com/a?b=1#c", "https://example.com/a?b=1#c", true},
        {"  https://example.com/x  ", "https://example.com/x", true},
        {"172.32.1.1", "https://172.32.1.1", true},
        {"172.15.0.1", "https://172.15.0.1", true},
        {"ftp://example.com/file", "Only https pages can be opened, not ftp ones.", false},
        {"192.168.1.20:8080", "192.168.1.20 is a local or private network address, which the browser refuses.", false},
        {"10.0.0.5", "10.0.0.5 is a local or private network address, which the browser refuses.", false},
        {"Printer.LOCAL", "printer.local is a local or private network address, which the browser refuses.", false},
        {"172.20.1.1", "172.20.1.1 is a local or private network address, which the browser refuses.", false},
        {"0.0.0.0", "0.0.0.0 is a local or private network address, which the browser refuses.", false},
        {"https://metadata.internal/",
            "metadata.internal is a local or private network address, which the browser refuses.", false},
        {" \n ", "url is required: the page's address.", false},
        {"https://", "https:// names no host.", false},
        {"https://exa mple.com", "https://exa mple.com is not a valid URL.", false},
    };
    for (const Case& example : cases) {
        const BrowseTool::CheckedURL checked = BrowseTool::validatedURL(example.text);
        if (example.opens) {
            ASSERT_TRUE(std::holds_alternative<QUrl>(checked)) << example.text.toStdString();
            EXPECT_EQ(std::get<QUrl>(checked).toString(), example.expected) << example.text.toStdString();
        } else {
            ASSERT_TRUE(std::holds_alternative<ToolFailure>(checked)) << example.text.toStdString();
            EXPECT_EQ(std::get<ToolFailure>(checked).message(), example.expected) << example.text.toStdString();
        }
    }
    EXPECT_EQ(BrowseTool::parseAddress(QStringLiteral("0.0.0.0")), std::nullopt);
    for (const char* numeric : {"0x7f000001:3000", "2130706433", "127.1", "http://0177.0.0.1/", "[::ffff:127.0.0.1]",
             "http://user@localhost:3000/"})
        EXPECT_EQ(BrowseTool::parseAddress(QString::fromLatin1(numeric)), std::nullopt) << numeric;
    EXPECT_EQ(BrowseTool::parseAddress(QStringLiteral("HTTP://LocalHost:8080/a")), QUrl("http://localhost:8080/a"));
    EXPECT_EQ(BrowseTool::parseAddress(QStringLiteral("example.com")), std::nullopt);
}

TEST(BrowseToolAddressTest, LocalAndPrivateHostsAreKnownInEveryWrittenForm)
{
    // The pairs sit close to the edges of the blocks: 172.16 to 172.31, 100.64 to 100.127, fc00 to
    // fdff, and fe80 to febf. IPv4 inside IPv6 counts as the IPv4 address, so ::ffff:7f00:1 is
    // 127.0.0.1. For names the ending decides, which is why local.example.com is not local.
    const std::vector<std::pair<const char*, bool>> hosts{
        {"localhost", true},
        {"0.0.0.0", true},
        {"::1", true},
        {"printer.local", true},
        {"app.localhost", true},
        {"metadata.internal", true},
        {"127.0.0.1", true},
        {"10.1.2.3", true},
        {"192.168.0.1", true},
        {"169.254.169.254", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"100.64.0.1", true},
        {"100.127.255.254", true},
        {"fc00::1", true},
        {"fdff:ffff::1", true},
        {"fe80::1", true},
        {"febf::1", true},
        {"[fe80::1]", true},
        {"::ffff:10.0.0.1", true},
        {"::ffff:7f00:1", true},
        {"2130706433", true},
        {"0x7f000001", true},
        {"0177.0.0.1", true},
        {"127.1", true},
        {"172.32.0.1", false},
        {"172.15.0.1", false},
        {"100.128.0.1", false},
        {"100.63.255.255", false},
        {"203.0.113.5", false},
        {"2a00:1450::1", false},
        {"fec0::1", true},
        {"example.com", false},
        {"local.example.com", false},
    };
    for (const auto& [host, refused] : hosts)
        EXPECT_EQ(BrowseTool::isLocalOrPrivate(QString::fromLatin1(host)), refused) << host;
}

// No resolver is handed over here, so the refusals have to come from the text alone.
TEST(BrowseToolAddressTest, EveryFormOfALocalPrivateOrMetadataAddressIsRefusedByItsText)
{
    for (const AddressCase& example : writtenAddresses())
        expectChecked(example, BrowseTool::validatedURL(example.text));
}

// Names are looked up with the web tools' address policy; each address a name
// leads to must be allowed, and a server on this computer is opened as named.
TEST(BrowseToolAddressTest, EveryAddressANameLeadsToIsCheckedByTheWebToolsPolicy)
{
    // mixed.example.com has one public and one private address, and a single bad one is enough to
    // refuse the name. The last key is the ASCII form of bücher.de, the form in which such a name
    // is looked up.
    const QHash<QString, QList<QHostAddress>> names{
        {"example.com", {QHostAddress("203.0.113.5")}},
        {"dual.example.com", {QHostAddress("2a00:1450::1"), QHostAddress("203.0.113.6")}},
        {"metadata.example.com", {QHostAddress("169.254.169.254")}},
        {"rebind.example.com", {QHostAddress("127.0.0.1")}},
        {"mapped.example.com", {QHostAddress("::ffff:10.0.0.1")}},
        {"ula.example.com", {QHostAddress("fd00:ec2::254")}},
        {"cgnat.example.com", {QHostAddress("100.64.0.1")}},
        {"mixed.example.com", {QHostAddress("203.0.113.7"), QHostAddress("10.0.0.7")}},
        {"xn--bcher-kva.de", {QHostAddress("192.168.0.9")}},
    };
    // Takes the rule on which addresses may be connected to from the public-only policy and puts
    // the table in place of its lookup, so the results do not depend on the network.
    const duzudevi::WebAddressPolicy policy{
        testsupport::nameTableResolver(names), duzudevi::WebAddressPolicy::publicOnly().mayConnectTo};
    // localhost is not in the table and still opens, so it is not looked up. nowhere.example.com
    // is missing as well and gets its own sentence, apart from a refusal. The refusal for
    // bücher.de shows the name as typed and not its ASCII form.
    std::vector<AddressCase> cases{
        {"example.com/page", "https://example.com/page", true},
        {"http://dual.example.com", "https://dual.example.com", true},
        {"localhost:3000", "http://localhost:3000", true},
        {"https://metadata.example.com/latest", refusal("metadata.example.com"), false},
        {"rebind.example.com", refusal("rebind.example.com"), false},
        {"mapped.example.com", refusal("mapped.example.com"), false},
        {"ula.example.com", refusal("ula.example.com"), false},
        {"cgnat.example.com", refusal("cgnat.example.com"), false},
        {"mixed.example.com", refusal("mixed.example.com"), false},
        {QString::fromUtf8("b\u00fccher.de"), refusal("b\u00fccher.de"), false},
        {"nowhere.example.com", "nowhere.example.com could not be found.", false},
        {"ftp://example.com/file", "Only https pages can be opened, not ftp ones.", false},
    };
    // Names such as instance-data are not in the table, so a lookup would end in "could not be
    // found". Getting the refusal shows that the text is judged before the lookup.
    cases.insert(cases.end(), writtenAddresses().begin(), writtenAddresses().end());
    for (const AddressCase& example : cases)
        expectChecked(example, testsupport::runTask(BrowseTool::reachableURL(example.text, policy)));
}

} // namespace
