#include "net/environment_proxy.h"

#include <QHostAddress>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace zembo {
namespace {

QByteArray variable(const EnvironmentLookup& environment, const char* lowerCase, const char* upperCase) {
    const QByteArray value = environment(lowerCase).trimmed();
    return value.isEmpty() ? environment(upperCase).trimmed() : value;
}

// A name in lower case without the dots that may end it.
QString bareName(QString name) {
    name = name.toLower();
    while (name.endsWith(QLatin1Char('.'))) {
        name.chop(1);
    }
    return name;
}

bool coversAddress(const QHostAddress& address, QString entry) {
    if (entry.startsWith(QLatin1Char('[')) && entry.endsWith(QLatin1Char(']'))) {
        entry = entry.mid(1, entry.size() - 2);
    }
    if (entry.contains(QLatin1Char('/'))) {
        const auto [network, bits] = QHostAddress::parseSubnet(entry);
        return bits >= 0 && address.isInSubnet(network, bits);
    }
    const QHostAddress listed(entry);
    return !listed.isNull() && listed.isEqual(address, QHostAddress::TolerantConversion);
}

bool coversName(const QString& name, QString entry) {
    if (entry.startsWith(QLatin1String("*."))) {
        entry.remove(0, 1);
    }
    while (entry.startsWith(QLatin1Char('.'))) {
        entry.remove(0, 1);
    }
    entry = bareName(entry);
    return !entry.isEmpty() && (name == entry || name.endsWith(QLatin1Char('.') + entry));
}

// The host goes direct by the no_proxy list. A host that is an address is
// covered by addresses and networks only, a name by names only; no name is
// resolved to find out.
bool goesDirect(const QString& host, const QByteArray& noProxy) {
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QString name = bareName(host);
    const QHostAddress address(name);
    for (const QString& entry : QString::fromUtf8(noProxy).toLower().split(separators, Qt::SkipEmptyParts)) {
        if (entry == QLatin1String("*") ||
            (address.isNull() ? coversName(name, entry) : coversAddress(address, entry))) {
            return true;
        }
    }
    return false;
}

std::optional<QNetworkProxy> proxyNamedBy(QByteArray text) {
    if (!text.contains("://")) {
        text.prepend("http://");
    }
    const QUrl url(QString::fromUtf8(text));
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    const QString scheme = url.scheme();  // in lower case
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, url.host(), static_cast<quint16>(url.port(1080)),
                        url.userName(QUrl::FullyDecoded), url.password(QUrl::FullyDecoded));
    if (scheme == QLatin1String("socks5") || scheme == QLatin1String("socks5h") || scheme == QLatin1String("socks")) {
        proxy.setType(QNetworkProxy::Socks5Proxy);
        if (scheme == QLatin1String("socks5")) {
            // The name is resolved here; the proxy gets its address.
            proxy.setCapabilities(proxy.capabilities() & ~QNetworkProxy::HostNameLookupCapability);
        }
    } else if (scheme != QLatin1String("http")) {
        return std::nullopt;  // socks4, socks4a, a proxy spoken to over TLS: none Qt's sockets speak
    }
    return proxy;
}

}  // namespace

EnvironmentProxy environmentProxyFor(const QUrl& url, const EnvironmentLookup& environment) {
    const QByteArray forHttp = variable(environment, "http_proxy", "HTTP_PROXY");
    const QByteArray forHttps = variable(environment, "https_proxy", "HTTPS_PROXY");
    const QByteArray forAll = variable(environment, "all_proxy", "ALL_PROXY");
    if (forHttp.isEmpty() && forHttps.isEmpty() && forAll.isEmpty()) {
        return {};
    }
    // Whatever else would take the address to a proxy, no_proxy sends it past.
    if (goesDirect(url.host(), variable(environment, "no_proxy", "NO_PROXY"))) {
        return {EnvironmentProxy::Kind::direct};
    }
    const QString scheme = url.scheme();
    QByteArray named = scheme == QLatin1String("http")    ? forHttp
                       : scheme == QLatin1String("https") ? forHttps
                                                          : QByteArray();
    if (named.isEmpty()) {
        named = forAll;
    }
    if (named.isEmpty()) {
        return {};
    }
    if (const std::optional<QNetworkProxy> proxy = proxyNamedBy(named)) {
        return {EnvironmentProxy::Kind::proxy, *proxy};
    }
    return {EnvironmentProxy::Kind::unusable};
}

EnvironmentProxy environmentProxyFor(const QUrl& url) {
    return environmentProxyFor(url, [](const char* name) { return qgetenv(name); });
}

}  // namespace zembo
