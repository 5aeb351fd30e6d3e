#include "ui/kit/outside_text.h"

#include "platform/text.h"

namespace zembo::outside_text {

QString displayLine(const QString& text) { return withoutControlCharacters(text); }

QString toolTip(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    // The wrapper makes Qt treat the tip as rich text, in which the escaped
    // text can only stand for itself.
    return QStringLiteral("<p style=\"white-space:pre\">") + displayLine(text).toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace zembo::outside_text
