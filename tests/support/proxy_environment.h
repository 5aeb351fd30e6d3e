#pragma once

// The proxy variables of the environment as a test gives them, for as long
// as it lives: those it names are set, the others unset, so a proxy of the
// machine the tests run on plays no part; then it puts back what was there.

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace zembo::testing {

class ProxyEnvironment {
public:
    using Variables = std::vector<std::pair<const char*, QByteArray>>;

    explicit ProxyEnvironment(const Variables& variables = {}) {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                 "no_proxy", "NO_PROXY"}) {
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qunsetenv(name);
        }
        for (const auto& [name, value] : variables) {
            qputenv(name, value);
        }
    }
    ~ProxyEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
    }
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

}  // namespace zembo::testing
