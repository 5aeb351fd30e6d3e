#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <compare>

namespace zembo {

// Separates the identity key from the window key in per-network bucket keys.
inline constexpr QChar kNetworkBucketSeparator = QChar(0x1F);

// The key of a per-network usage bucket: a network's identity key, the
// separator and the bucket's window key, as one text. Years of these
// buckets are kept, one per network and window, so the key keeps its two
// parts apart instead of a text of its own: the identity is interned (a
// handful of networks, kept for the life of the process) and the window is
// the same shared string as the usage bucket's key. It compares, orders and
// spells exactly as the joined text; a text without a separator is kept
// whole.
class NetworkBucketKey {
public:
    NetworkBucketKey() = default;
    // Splits at the first separator.
    NetworkBucketKey(const QString& text);  // NOLINT(google-explicit-constructor): keys are spelled as text
    NetworkBucketKey(const char* text) : NetworkBucketKey(QString::fromUtf8(text)) {}  // NOLINT
    // identity + separator + window; window may hold further separators.
    NetworkBucketKey(QStringView identity, const QString& window);
    // The key of the same network's bucket of another window (key has a separator).
    static NetworkBucketKey sameNetwork(const NetworkBucketKey& key, const QString& window) {
        NetworkBucketKey other;
        other.identity_ = key.identity_;
        other.rest_ = window;
        return other;
    }

    // Whether the text holds a separator.
    bool hasIdentity() const { return identity_ != nullptr; }
    // The text before the first separator, or the whole text when it has none.
    QStringView identity() const { return identity_ ? QStringView(*identity_) : QStringView(rest_); }
    // The text after the first separator, or the whole text when it has none.
    const QString& window() const { return rest_; }
    // The joined text.
    QString text() const;
    // Writes the joined text into out, reusing its storage.
    void spell(QString& out) const;

    friend bool operator==(const NetworkBucketKey& a, const NetworkBucketKey& b) {
        // Interned identities: the same text is the same pointer.
        return a.identity_ == b.identity_ && a.rest_ == b.rest_;
    }
    friend std::strong_ordering operator<=>(const NetworkBucketKey& a, const NetworkBucketKey& b);

private:
    const QString* identity_ = nullptr;  // interned; null when the text has no separator
    QString rest_;
};

}  // namespace zembo

Q_DECLARE_TYPEINFO(zembo::NetworkBucketKey, Q_RELOCATABLE_TYPE);
