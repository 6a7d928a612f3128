// Which requests a page the agent holds may make.

#include "Core/Browser/HeldPageHosts.h"
#include "Core/Browser/HeldPageRequests.h"

#include "NameTableResolver.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

HeldPageHosts hostsFrom(QHash<QString, QList<QHostAddress>> names)
{
    return HeldPageHosts(duzudevi::WebAddressPolicy{
        testsupport::nameTableResolver(std::move(names)), duzudevi::WebAddressPolicy::publicOnly().mayConnectTo});
}

} // namespace

TEST(HeldPageRequests, PrivateAndLocalHostsAreRefusedExceptLoopbackFromALoopbackPage)
{
    struct Case {
        const char* request;
        const char* page;
        bool refused;
    };
    HeldPageHosts hosts = hostsFrom({
        {"example.org", {QHostAddress("93.184.216.34")}},
        {"secret.example.com", {QHostAddress("127.0.0.1")}},
        {"router.example.com", {QHostAddress("192.168.1.1")}},
        {"metadata.example.com", {QHostAddress("169.254.169.254")}},
        {"mixed.example.com", {QHostAddress("93.184.216.34"), QHostAddress("10.0.0.7")}},
        {"both.example.com", {QHostAddress("93.184.216.34"), QHostAddress("::1")}},
    });
    const char* publicPage = "https://example.com/start";
    const char* loopbackPage = "http://127.0.0.1:9000/start";
    for (const Case& example : {
             Case{"https://example.org/image.png", publicPage, false},
             Case{"http://10.0.0.1/admin", publicPage, true},
             Case{"http://192.168.1.1/", publicPage, true},
             Case{"http://169.254.169.254/latest/meta-data", publicPage, true},
             Case{"http://0x7f000001/", publicPage, true},
             Case{"http://127.0.0.1:8080/", publicPage, true},
             Case{"http://localhost:8080/", publicPage, true},
             Case{"ws://127.0.0.1:8080/socket", publicPage, true},
             Case{"http://10.0.0.1/admin", loopbackPage, true},
             Case{"http://127.0.0.1:8080/", loopbackPage, false},
             Case{"http://localhost:8080/api", loopbackPage, false},
             Case{"ws://127.0.0.1:9000/socket", loopbackPage, false},
             Case{"https://example.org/", loopbackPage, false},
             Case{"data:text/plain,hello", publicPage, false},
             Case{"about:blank", publicPage, false},
             Case{"http://secret.example.com:8080/", publicPage, true},
             Case{"wss://secret.example.com/socket", publicPage, true},
             Case{"http://router.example.com/", publicPage, true},
             Case{"http://metadata.example.com/latest/meta-data", publicPage, true},
             Case{"https://mixed.example.com/", publicPage, true},
             Case{"https://both.example.com/", publicPage, true},
             Case{"https://unknown.example.com/", publicPage, true},
             Case{"http://secret.example.com:8080/", loopbackPage, false},
             Case{"https://both.example.com/", loopbackPage, false},
             Case{"http://router.example.com/", loopbackPage, true},
             Case{"https://93.184.216.34/", publicPage, false},
         }) {
        SCOPED_TRACE(std::string(example.request) + " from " + example.page);
        EXPECT_EQ(HeldPageRequests::isRefused(QUrl(QString::fromUtf8(example.request)), QUrl(QString::fromUtf8(example.page)), hosts),
            example.refused);
    }
}
