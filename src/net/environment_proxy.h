#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QUrl>
#include <functional>

namespace zembo {

// The proxy the environment names for an address, read as curl reads it:
// "http_proxy" for http addresses, "https_proxy" for https ones, else
// "all_proxy", each in lower case or, when that is unset, in upper case. A
// proxy is "http://host:port" (or without a scheme), "socks5://" (the name
// is resolved here and the proxy is given its address), "socks5h://" (the
// proxy resolves the name) or "socks://" (as Qt takes it: SOCKS5, the proxy
// resolves), at port 1080 unless one is given, with credentials as
// "user:password@" when the proxy asks for them. "no_proxy" (or "NO_PROXY")
// lists what goes direct, separated by commas or blanks: "*" for every
// address; a name, which covers the host of that name and every host below
// it ("example.com" and ".example.com" alike cover "www.example.com");
// an address, or a network as "address/bits".
struct EnvironmentProxy {
    enum class Kind {
        unset,     // the environment names no proxy for the address
        direct,    // it names a proxy, and no_proxy sends the address past every one
        proxy,     // through `proxy`
        unusable,  // it names a proxy that cannot be used (socks4, https, no host)
    };
    Kind kind = Kind::unset;
    QNetworkProxy proxy = QNetworkProxy(QNetworkProxy::NoProxy);
};

// The value of the named variable; empty when it is unset.
using EnvironmentLookup = std::function<QByteArray(const char* name)>;

EnvironmentProxy environmentProxyFor(const QUrl& url, const EnvironmentLookup& environment);
// ... in this process's environment.
EnvironmentProxy environmentProxyFor(const QUrl& url);

}  // namespace zembo
