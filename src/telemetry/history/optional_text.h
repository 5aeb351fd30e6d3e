#pragma once

#include <QString>
#include <optional>

namespace zembo {

// An optional text in the room of a text: years of bucket records carry
// one each. The null string stands for none, so a present empty text is
// kept as a non-null empty string. Reads as std::optional<QString> does.
class OptionalText {
public:
    OptionalText() = default;
    OptionalText(std::nullopt_t) {}                                            // NOLINT(google-explicit-constructor)
    OptionalText(QString text) : text_(present(std::move(text))) {}            // NOLINT(google-explicit-constructor)
    OptionalText(const char* text) : OptionalText(QString::fromUtf8(text)) {}  // NOLINT(google-explicit-constructor)

    bool has_value() const { return !text_.isNull(); }
    explicit operator bool() const { return has_value(); }
    const QString& operator*() const { return text_; }
    const QString* operator->() const { return &text_; }
    QString value_or(const QString& fallback) const { return has_value() ? text_ : fallback; }
    void reset() { text_ = QString(); }

    friend bool operator==(const OptionalText& a, const OptionalText& b) {
        return a.text_ == b.text_ && a.has_value() == b.has_value();
    }
    friend bool operator==(const OptionalText& a, const QString& b) { return a.has_value() && a.text_ == b; }
    friend bool operator==(const OptionalText& a, std::nullopt_t) { return !a.has_value(); }

private:
    static QString present(QString text) { return text.isNull() ? QString::fromLatin1("", 0) : text; }

    QString text_;
};

}  // namespace zembo

Q_DECLARE_TYPEINFO(zembo::OptionalText, Q_RELOCATABLE_TYPE);
