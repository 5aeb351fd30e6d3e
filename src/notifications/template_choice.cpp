/*
 * Chooses and fills the text of a notification. pickTemplate builds the category's list from the
 * context, and pickTemplateFromList numbers each entry with templateIdentifier, drops the entry
 * named by lastIdentifier and draws uniformly from the rest through RandomSource. renderTemplate
 * then substitutes the context's values into the chosen text. Identifiers come only from list
 * positions. For the speed test the list is composed from the context, so the same identifier can
 * name different text when the context changes.
 */
#include "notifications/template_choice.h"

#include "notifications/notification_templates.h"
#include "platform/random_source.h"

#include <array>
#include <vector>

namespace zembo {

QString templateIdentifier(ZemboNotificationCategory category, std::size_t index) {
    // For example, speedTestComplete at index 3 gives "speedTestComplete.3". pickTemplateFromList
    // compares these strings with lastIdentifier, so the format must stay stable.
    return rawValue(category) + QLatin1Char('.') + QString::number(index);
}

std::optional<std::pair<QString, ZemboNotificationTemplate>> pickTemplate(ZemboNotificationCategory category,
                                                                          const ZemboNotificationContext& context,
                                                                          const std::optional<QString>& lastIdentifier,
                                                                          RandomSource& random) {
    // The list is rebuilt on every call, so for the speed test the indices follow the list
    // composed from this context.
    return pickTemplateFromList(category, templatesForCategory(category, context), lastIdentifier, random);
}

std::optional<std::pair<QString, ZemboNotificationTemplate>> pickTemplateFromList(
    ZemboNotificationCategory category, const std::vector<ZemboNotificationTemplate>& list,
    const std::optional<QString>& lastIdentifier, RandomSource& random) {
    std::vector<std::pair<QString, ZemboNotificationTemplate>> all;
    all.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The identifier is the entry's position, so reordering a list renames its entries.
        all.emplace_back(templateIdentifier(category, i), list[i]);
    }

    std::vector<std::pair<QString, ZemboNotificationTemplate>> candidates;
    for (const auto& entry : all) {
        // This is a plain string comparison, so a lastIdentifier from another category or past the
        // list's end matches nothing and every entry stays a candidate.
        if (!lastIdentifier || entry.first != *lastIdentifier) {
            candidates.push_back(entry);
        }
    }
    // This happens only for a one-entry list whose entry was used last. Falling back to the full
    // list lets that entry repeat.
    if (candidates.empty()) {
        candidates = all;
    }
    // This is reached only when the list itself is empty.
    if (candidates.empty()) {
        return std::nullopt;
    }
    // For example, five entries with one excluded leave four candidates, and nextBelow(4) is
    // expected to return 0 to 3.
    const std::uint64_t drawn = random.nextBelow(candidates.size());
    // A source that breaks its contract must not read past the end.
    const std::size_t index = drawn < candidates.size() ? static_cast<std::size_t>(drawn) : candidates.size() - 1;
    return candidates[index];
}

QString renderTemplate(const QString& text, const ZemboNotificationContext& context) {
    const std::array<std::pair<QLatin1String, const QString*>, 10> pairs = {{
        {QLatin1String("{total}"), &context.total},
        {QLatin1String("{download}"), &context.download},
        {QLatin1String("{upload}"), &context.upload},
        {QLatin1String("{speed}"), &context.speed},
        {QLatin1String("{networkName}"), &context.networkName},
        {QLatin1String("{previousNetworkName}"), &context.previousNetworkName},
        {QLatin1String("{networkLabel}"), &context.networkLabel},
        {QLatin1String("{status}"), &context.status},
        {QLatin1String("{Status}"), &context.status},
        {QLatin1String("{latency}"), &context.latency},
    }};

    QString result;
    result.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        // Text up to the next '{' is copied verbatim. Only a brace can start a placeholder.
        const qsizetype brace = text.indexOf(QLatin1Char('{'), position);
        if (brace < 0) {
            break;
        }
        result.append(QStringView(text).mid(position, brace - position));
        const QStringView rest = QStringView(text).mid(brace);
        bool replaced = false;
        // Every placeholder ends in '}', so none is a prefix of another and the order of pairs
        // never changes which one matches.
        for (const auto& [placeholder, value] : pairs) {
            if (rest.startsWith(placeholder, Qt::CaseSensitive)) {
                result.append(*value);
                // Scanning resumes after the placeholder in the source text, so the inserted value
                // is never examined.
                position = brace + placeholder.size();
                replaced = true;
                break;
            }
        }
        // For an unknown brace, only the '{' is copied and the scan moves one character on. For
        // example, "{{total}" yields "{" followed by the total.
        if (!replaced) {
            result.append(QLatin1Char('{'));
            position = brace + 1;
        }
    }
    // This copies the tail after the last brace, or the whole text when there is no brace.
    result.append(QStringView(text).mid(position));
    return result;
}

}  // namespace zembo
