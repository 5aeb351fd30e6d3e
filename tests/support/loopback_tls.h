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

// A certificate for 127.0.0.1 of our own making, valid for a hundred years.
inline const QByteArray kLoopbackCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBjzCCATagAwIBAgIUPM3TZQQEFJtKQgzE/QFsXYPWojMwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNjE3MTAwMFoYDzIxMjYxMTIy
MTcxMDAwWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATtDkNk9oXubQBTXZtezP071TP6Npgj4xwKc+kSRbc5oaNc9taZ9nkK
xqobmaiSRplN4aiiBjqe281BTw4e0WUho2QwYjAdBgNVHQ4EFgQUj5Vq4QOLEjeg
lLhVLkXpoPeTAp0wHwYDVR0jBBgwFoAUj5Vq4QOLEjeglLhVLkXpoPeTAp0wDwYD
VR0RBAgwBocEfwAAATAPBgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0cAMEQC
ICRv3jAA1Ay+qs7jnPN7oVHbKbamsiEMiUgBaL+beMBYAiAubqa1BkSMxnmDf3/y
i04P9WIZp05s4WBpz4KB0YCFpw==
-----END CERTIFICATE-----
)";
inline const QByteArray kLoopbackKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg2HPAonBUOBomjatc
Mbn6Me0Fe3Q0nVUe3NXrbhwCKzWhRANCAATtDkNk9oXubQBTXZtezP071TP6Npgj
4xwKc+kSRbc5oaNc9taZ9nkKxqobmaiSRplN4aiiBjqe281BTw4e0WUh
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
