// The proxy the environment names for an address, as a Linux user who sets
// it for curl expects it to be taken.
#include "net/environment_proxy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zembo {
namespace {

using Kind = EnvironmentProxy::Kind;

TEST(EnvironmentProxyTest, TakesTheProxiesAndExceptionsAsCurlDoes) {
    struct Case {
        const char* name;
        std::map<std::string, QByteArray> environment;
        const char* url;
        Kind kind;
        QNetworkProxy::ProxyType type = QNetworkProxy::NoProxy;
        QString host = {};
        quint16 port = 0;
        bool proxyResolves = true;  // the proxy is given the name, not an address
    };
    const QByteArray http = "http://proxy.example.net:3128";
    const std::vector<Case> cases = {
        {"nothing set", {}, "http://api.example.com/", Kind::unset},
        {"http_proxy",
         {{"http_proxy", http}},
         "http://api.example.com/",
         Kind::proxy,
         QNetworkProxy::HttpProxy,
         "proxy.example.net",
         3128},
        {"HTTP_PROXY",
         {{"HTTP_PROXY", http}},
         "http://api.example.com/",
         Kind::proxy,
         QNetworkProxy::HttpProxy,
         "proxy.example.net",
         3128},
        {"lower case first",
         {{"http_proxy", "http://lower.example.net:1"}, {"HTTP_PROXY", "http://upper.example.net:2"}},
         "http://api.example.com/",
         Kind::proxy,
         QNetworkProxy::HttpProxy,
         "lower.example.net",
         1},
        {"http_proxy is not for https", {{"http_proxy", http}}, "https://api.example.com/", Kind::unset},
        {"HTTPS_PROXY",
         {{"HTTPS_PROXY", http}},
         "https://api.example.com/",
         Kind::proxy,
         QNetworkProxy::HttpProxy,
         "proxy.example.net",
         3128},
        {"all_proxy for both",
         {{"all_proxy", "socks5h://socks.example.net:9050"}},
         "https://api.example.com/",
         Kind::proxy,
         QNetworkProxy::Socks5Proxy,
         "socks.example.net",
         9050},
        {"ALL_PROXY",
         {{"ALL_PROXY", "socks5h://socks.example.net:9050"}},
         "http://api.example.com/",
         Kind::proxy,
         QNetworkProxy::Socks5Proxy,
         "socks.example.net",
         9050},
        {"the scheme's own before all_proxy",
         {{"all_proxy", "socks5h://socks.example.net"}, {"https_proxy", http}},
         "https://api.example.com/",
         Kind::proxy,
         QNetworkProxy::HttpProxy,
         "proxy.example.net",
         3128},
        {"socks5: the name is resolved here",
         {{"all_proxy", "socks5://socks.example.net"}},
         "http://api.example.com/",
         Kind::proxy,
         QNetworkProxy::Socks5Proxy,
         "socks.example.net",
         1080,
         false},
        {"socks as Qt takes it",
         {{"all_proxy", "socks://socks.example.net"}},
         "http://api.example.com/",
         Kind::proxy,
         QNetworkProxy::Socks5Proxy,
         "socks.example.net",
         1080},
        {"no scheme, no port",
         {{"http_proxy", "proxy.example.net"}},
         "http://api.example.com/",
         Kind::proxy,
         QNetworkProxy::HttpProxy,
         "proxy.example.net",
         1080},
        {"an address",
         {{"http_proxy", "http://[2001:db8::7]:8080/"}},
         "http://api.example.com/",
         Kind::proxy,
         QNetworkProxy::HttpProxy,
         "2001:db8::7",
         8080},
        {"socks4 cannot be spoken",
         {{"all_proxy", "socks4://socks.example.net"}},
         "http://api.example.com/",
         Kind::unusable},
        {"nor TLS to the proxy",
         {{"https_proxy", "https://proxy.example.net"}},
         "https://api.example.com/",
         Kind::unusable},
        {"no host", {{"http_proxy", "http://:3128"}}, "http://api.example.com/", Kind::unusable},

        {"no_proxy *", {{"all_proxy", http}, {"no_proxy", "*"}}, "http://api.example.com/", Kind::direct},
        {"NO_PROXY *", {{"all_proxy", http}, {"NO_PROXY", " * "}}, "https://api.example.com/", Kind::direct},
        {"no_proxy also past a proxy the desktop may name",
         {{"http_proxy", http}, {"no_proxy", "*"}},
         "https://api.example.com/",
         Kind::direct},
        {"a host", {{"all_proxy", http}, {"no_proxy", "api.example.com"}}, "http://api.example.com/", Kind::direct},
        {"a domain covers its hosts",
         {{"all_proxy", http}, {"no_proxy", "example.com"}},
         "http://a.api.example.com/",
         Kind::direct},
        {"with a leading dot",
         {{"all_proxy", http}, {"no_proxy", ".example.com"}},
         "http://api.example.com/",
         Kind::direct},
        {"with a leading dot, the domain itself",
         {{"all_proxy", http}, {"no_proxy", ".example.com"}},
         "http://example.com/",
         Kind::direct},
        {"with a leading star",
         {{"all_proxy", http}, {"no_proxy", "*.example.com"}},
         "http://api.example.com/",
         Kind::direct},
        {"case and a final dot",
         {{"all_proxy", http}, {"no_proxy", "EXAMPLE.com."}},
         "http://Api.Example.COM/",
         Kind::direct},
        {"one of a list",
         {{"all_proxy", http}, {"no_proxy", "intranet.test, example.com ,other.test"}},
         "http://api.example.com/",
         Kind::direct},
        {"not a name that only ends alike",
         {{"all_proxy", http}, {"no_proxy", "example.com"}},
         "http://notexample.com/",
         Kind::proxy,
         QNetworkProxy::HttpProxy,
         "proxy.example.net",
         3128},
        {"an address", {{"all_proxy", http}, {"no_proxy", "192.0.2.7"}}, "http://192.0.2.7:8080/", Kind::direct},
        {"a network", {{"all_proxy", http}, {"no_proxy", "10.0.0.0/8"}}, "http://10.20.30.40/", Kind::direct},
        {"outside the network",
         {{"all_proxy", http}, {"no_proxy", "10.0.0.0/8"}},
         "http://11.0.0.1/",
         Kind::proxy,
         QNetworkProxy::HttpProxy,
         "proxy.example.net",
         3128},
        {"an IPv6 network",
         {{"all_proxy", http}, {"no_proxy", "2001:db8::/32"}},
         "http://[2001:db8::1]/",
         Kind::direct},
        {"a name covers no address",
         {{"all_proxy", http}, {"no_proxy", "example.com"}},
         "http://192.0.2.7/",
         Kind::proxy,
         QNetworkProxy::HttpProxy,
         "proxy.example.net",
         3128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EnvironmentProxy got = environmentProxyFor(QUrl(QString::fromLatin1(c.url)), [&c](const char* name) {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? QByteArray() : found->second;
        });
        ASSERT_EQ(got.kind, c.kind);
        if (c.kind == Kind::proxy) {
            EXPECT_EQ(got.proxy.type(), c.type);
            EXPECT_EQ(got.proxy.hostName(), c.host);
            EXPECT_EQ(got.proxy.port(), c.port);
            EXPECT_EQ(got.proxy.capabilities().testFlag(QNetworkProxy::HostNameLookupCapability), c.proxyResolves);
        }
    }
}

TEST(EnvironmentProxyTest, CredentialsInTheProxysAddressAreDecoded) {
    const EnvironmentProxy got = environmentProxyFor(QUrl("http://api.example.com/"), [](const char* name) {
        return QByteArray(name) == "http_proxy" ? QByteArray("http://us%40er:p%3Ass@proxy.example.net:3128")
                                                : QByteArray();
    });
    ASSERT_EQ(got.kind, Kind::proxy);
    EXPECT_EQ(got.proxy.user(), "us@er");
    EXPECT_EQ(got.proxy.password(), "p:ss");
}

}  // namespace
}  // namespace zembo
