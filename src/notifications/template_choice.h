#pragma once

#include "notifications/zembo_notification_category.h"
#include "notifications/zembo_notification_context.h"
#include "notifications/zembo_notification_template.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace zembo {

class RandomSource;

// "<raw value>.<index>", the index counting through the category's list
// (for the speed test, through the composed list).
QString templateIdentifier(ZemboNotificationCategory category, std::size_t index);

// Picks one of the category's templates uniformly at random, leaving out the
// one named by lastIdentifier while another remains (a one-entry list repeats
// its entry). An identifier that names no entry excludes nothing. Returns the
// chosen identifier and template, or nothing for an empty list.
std::optional<std::pair<QString, ZemboNotificationTemplate>> pickTemplate(ZemboNotificationCategory category,
                                                                          const ZemboNotificationContext& context,
                                                                          const std::optional<QString>& lastIdentifier,
                                                                          RandomSource& random);

// The same choice over a given list (the category only names the entries):
// with one entry that entry comes back even when it was used last; an empty
// list gives nothing.
std::optional<std::pair<QString, ZemboNotificationTemplate>> pickTemplateFromList(
    ZemboNotificationCategory category, const std::vector<ZemboNotificationTemplate>& list,
    const std::optional<QString>& lastIdentifier, RandomSource& random);

// Fills the ten placeholders ("{total}", "{download}", "{upload}", "{speed}",
// "{networkName}", "{previousNetworkName}", "{networkLabel}", "{status}",
// "{Status}", "{latency}") from the context, matched literally and
// case-sensitively in one left-to-right pass: inserted values are never
// scanned again, so a network named "{total}" stays as it is. Any other
// braced text is left unchanged.
QString renderTemplate(const QString& text, const ZemboNotificationContext& context);

}  // namespace zembo
