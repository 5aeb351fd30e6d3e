// The usage history as CSV: every usage bucket, every per-network bucket and
// every network's all-time total.
#include "store/network_telemetry_store.h"

#include "telemetry/model/saturating_add.h"
#include "telemetry/network/network_naming.h"
#include "telemetry/series/usage_breakdown.h"

#include <algorithm>
#include <cstdio>

namespace zembo {
namespace {

// Texts compare by the Unicode scalar values of their composed form.
std::u32string sortKey(const QString& text) {
    // NFC composes a character and its combining marks into one form, so composed and decomposed
    // spellings get the same key. u32string then compares code point by code point, so the order
    // does not depend on the user's locale.
    const QList<uint> scalars = text.normalized(QString::NormalizationForm_C).toUcs4();
    return std::u32string(scalars.begin(), scalars.end());
}

// Every field is quoted, numbers included, and inner quotes are doubled: a"b becomes "a""b".
QString quoted(const QString& field) {
    QString escaped = field;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// A network name is outside input: one that a spreadsheet would read as a
// formula gets a leading apostrophe.
QString inertName(const QString& name) {
    // The list covers =, +, -, @, tab and carriage return. Example: "=SUM(A1)" becomes
    // "'=SUM(A1)". An empty name stays empty.
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    if (!name.isEmpty() && kFormulaStarts.contains(name.front())) {
        return QLatin1Char('\'') + name;
    }
    return name;
}

QString gigabytes(std::uint64_t bytes) {
    char text[64];
    // Six decimals of a gigabyte give 1,000-byte steps: 1,234,567 bytes print as 0.001235.
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(bytes) / 1'000'000'000.0);
    return QString::fromLatin1(text);
}

QString row(const QString& kind, const QString& period, const QString& label, const QString& network,
            std::uint64_t received, std::uint64_t sent) {
    // The total column is worked out here from the two byte counts rather than read from storage.
    const std::uint64_t total = saturatingAdd(received, sent);
    return QStringList{quoted(kind),           quoted(period),           quoted(label),
                       quoted(network),        quoted(gigabytes(total)), quoted(gigabytes(received)),
                       quoted(gigabytes(sent))}
        .join(QLatin1Char(','));
}

template <typename T>
void sortByKey(std::vector<std::pair<std::u32string, T>>& items) {
    // stable_sort keeps equal keys in the map's iteration order, so rows with the same label come
    // out in the same order each time.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

QString NetworkTelemetryStore::exportCSV() const {
    QStringList lines{QStringLiteral("kind,period,label,network,total_gb,download_gb,upload_gb")};

    // Periods appear in kAllUsagePeriods order and are sorted by label within each one. A period
    // with no buckets writes no rows.
    for (UsagePeriod period : kAllUsagePeriods) {
        const auto it = usageBuckets_.find(period);
        if (it == usageBuckets_.end()) {
            continue;
        }
        std::vector<std::pair<std::u32string, const UsageBucket*>> buckets;
        for (const auto& [key, bucket] : it->second) {
            buckets.emplace_back(sortKey(bucket.label), &bucket);
        }
        sortByKey(buckets);
        for (const auto& [sort, bucket] : buckets) {
            lines << row(QStringLiteral("usage"), title(period), bucket->label, QString(), bucket->receivedBytes,
                         bucket->sentBytes);
        }
    }

    // Rows from every period are merged into one list and sorted by the bucket key's text, not by
    // label. Their period column stays empty.
    std::vector<std::pair<std::u32string, std::pair<QString, const UsageBucket*>>> entries;
    for (const auto& [period, map] : networkUsageBuckets_) {
        for (const auto& [key, bucket] : map) {
            const QString text = key.text();
            entries.emplace_back(sortKey(text), std::pair{text, &bucket});
        }
    }
    sortByKey(entries);
    for (const auto& [sort, entry] : entries) {
        const QString identity = identityKeyOfNetworkBucket(entry.first);
        const auto total = networkTotals_.find(identity);
        // The display name comes from the matching all-time total. Without one, the bare identity
        // key is written, and it is made inert as well.
        const QString network = total != networkTotals_.end() ? networkDisplayName(total->second) : identity;
        lines << row(QStringLiteral("network_usage"), QString(), entry.second->label, inertName(network),
                     entry.second->receivedBytes, entry.second->sentBytes);
    }

    std::vector<std::pair<std::u32string, const NetworkTotal*>> totals;
    for (const auto& [key, total] : networkTotals_) {
        // Sorting uses the stored displayName, but the printed name goes through
        // networkDisplayName.
        totals.emplace_back(sortKey(total.displayName), &total);
    }
    sortByKey(totals);
    for (const auto& [sort, total] : totals) {
        lines << row(QStringLiteral("network_total"), QStringLiteral("All Time"), QString(),
                     inertName(networkDisplayName(*total)), total->receivedBytes, total->sentBytes);
    }
    // Lines are joined with newlines, and the last line has no trailing newline.
    return lines.join(QLatin1Char('\n'));
}

}  // namespace zembo
