#pragma once

// A TLS server on 127.0.0.1 for tests, with a certificate of our own that a
// test may make the client trust for as long as it likes.

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <memory>

namespace zembo::testing {

// A certificate for 127.0.0.1 and for "service.example.test" (a name only
// a proxy that resolves names for the client can reach), of our own making,
// valid from 2025 for a hundred years.
inline const QByteArray kLoopbackCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBhTCCASugAwIBAgIUR3ttQrFbEvSJayxafgMNcxP7/NIwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI1MDEwMTAwMDAwMFoYDzIxMjQxMjA4
MDAwMDAwWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAR4Xn1xFkpDTAMK/8vjYe8HtsoRh0tnFAVfyHmrX5wUbY4X7sRFQf9V
ajWpj5dCnHVrDIuGqQ8r3L5H73qNO/Kuo1kwVzAlBgNVHREEHjAchwR/AAABghRz
ZXJ2aWNlLmV4YW1wbGUudGVzdDAPBgNVHRMBAf8EBTADAQH/MB0GA1UdDgQWBBRm
hku437uC4cgOOLtITjV8JttsJDAKBggqhkjOPQQDAgNIADBFAiBo023qhPNJzHpV
15ZLN+xzi6WzuIztZ/DXY8HFzPprEQIhAKpKfDyK1hVQVZRVXWdBR9aE1a4Xl6eA
ULA4g6RY7WSb
-----END CERTIFICATE-----
)";
inline const QByteArray kLoopbackKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgYsKNqLJTmA3SoUt4
8pq37K4GJ6kUon/I7s4kh83lEA6hRANCAAR4Xn1xFkpDTAMK/8vjYe8HtsoRh0tn
FAVfyHmrX5wUbY4X7sRFQf9VajWpj5dCnHVrDIuGqQ8r3L5H73qNO/Ku
-----END PRIVATE KEY-----
)";

// A TLS server that presents the certificate above; it offers a
// connection once its handshake is done.
inline std::unique_ptr<QSslServer> makeLoopbackTlsServer() {
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration serverSide = QSslConfiguration::defaultConfiguration();
    serverSide.setLocalCertificate(QSslCertificate(kLoopbackCertificate, QSsl::Pem));
    serverSide.setPrivateKey(QSslKey(kLoopbackKey, QSsl::Ec, QSsl::Pem));
    server->setSslConfiguration(serverSide);
    return server;
}

// While it lives, clients trust the certificate above, or, when `trusted`
// is false, do not trust it.
class LoopbackCertificateTrust {
public:
    explicit LoopbackCertificateTrust(bool trusted = true) : original_(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration client = original_;
        const QSslCertificate loopback(kLoopbackCertificate, QSsl::Pem);
        if (trusted) {
            client.addCaCertificate(loopback);
        } else {
            QList<QSslCertificate> authorities = client.caCertificates();
            authorities.removeAll(loopback);
            client.setCaCertificates(authorities);
        }
        QSslConfiguration::setDefaultConfiguration(client);
    }
    ~LoopbackCertificateTrust() { QSslConfiguration::setDefaultConfiguration(original_); }
    LoopbackCertificateTrust(const LoopbackCertificateTrust&) = delete;
    LoopbackCertificateTrust& operator=(const LoopbackCertificateTrust&) = delete;

private:
    const QSslConfiguration original_;
};

}  // namespace zembo::testing
