#include "telemetry/history/network_bucket_key.h"

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <set>

namespace zembo {
namespace {

// The identity keys seen so far; never shrinks, so a pointer to one stays
// valid for the life of the process.
const QString* intern(QStringView identity) {
    static std::mutex mutex;
    static std::set<QString, std::less<>> identities;
    const std::lock_guard lock(mutex);
    auto it = identities.find(identity);
    if (it == identities.end()) {
        it = identities.insert(identity.toString()).first;
    }
    return &*it;
}

const char16_t kSeparator[] = {char16_t(0x1F)};

// The pieces of a key's text, in order.
struct Pieces {
    std::array<QStringView, 3> parts;
    std::size_t count = 0;
};

Pieces piecesOf(QStringView identity, bool hasIdentity, QStringView rest) {
    if (!hasIdentity) {
        return Pieces{{rest}, 1};
    }
    return Pieces{{identity, QStringView(kSeparator, 1), rest}, 3};
}

// Compares two texts given in pieces as the joined texts compare (UTF-16
// code units, as QString orders).
int compareJoined(const Pieces& a, const Pieces& b) {
    std::size_t ai = 0;
    std::size_t bi = 0;
    QStringView as = a.parts[0];
    QStringView bs = b.parts[0];
    for (;;) {
        while (as.isEmpty() && ai + 1 < a.count) {
            as = a.parts[++ai];
        }
        while (bs.isEmpty() && bi + 1 < b.count) {
            bs = b.parts[++bi];
        }
        if (as.isEmpty() || bs.isEmpty()) {
            return as.isEmpty() ? (bs.isEmpty() ? 0 : -1) : 1;
        }
        const qsizetype n = std::min(as.size(), bs.size());
        if (const int c = as.first(n).compare(bs.first(n)); c != 0) {
            return c;
        }
        as = as.sliced(n);
        bs = bs.sliced(n);
    }
}

}  // namespace

NetworkBucketKey::NetworkBucketKey(const QString& text) {
    const qsizetype separator = text.indexOf(kNetworkBucketSeparator);
    if (separator < 0) {
        rest_ = text;
        return;
    }
    identity_ = intern(QStringView(text).first(separator));
    rest_ = text.sliced(separator + 1);
}

NetworkBucketKey::NetworkBucketKey(QStringView identity, const QString& window) {
    const qsizetype separator = identity.indexOf(kNetworkBucketSeparator);
    if (separator < 0) {
        identity_ = intern(identity);
        rest_ = window;
        return;
    }
    // An identity that holds a separator itself: split where the joined text would be.
    *this = NetworkBucketKey(identity.toString() + kNetworkBucketSeparator + window);
}

QString NetworkBucketKey::text() const {
    QString out;
    spell(out);
    return out;
}

void NetworkBucketKey::spell(QString& out) const {
    if (!identity_) {
        out = rest_;
        return;
    }
    out.resize(0);  // keeps the storage, unlike clear()
    out.reserve(identity_->size() + 1 + rest_.size());
    out.append(*identity_);
    out.append(kNetworkBucketSeparator);
    out.append(rest_);
}

std::strong_ordering operator<=>(const NetworkBucketKey& a, const NetworkBucketKey& b) {
    int c = 0;
    if (a.identity_ == b.identity_) {
        c = QString::compare(a.rest_, b.rest_);
    } else {
        c = compareJoined(piecesOf(a.identity(), a.hasIdentity(), a.rest_),
                          piecesOf(b.identity(), b.hasIdentity(), b.rest_));
    }
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

}  // namespace zembo
