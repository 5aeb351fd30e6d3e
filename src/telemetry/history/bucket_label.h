#pragma once

#include <QString>
#include <QtGlobal>
#include <ostream>

namespace zembo {

// A bucket's label in the room of a pointer. Years of buckets carry one
// each, drawn from a few dozen texts ("00" to "22", day and month names),
// so each text is kept once for the life of the process and a label points
// at it. Reads as a const QString.
class BucketLabel {
public:
    BucketLabel();
    BucketLabel(const QString& text);  // NOLINT(google-explicit-constructor): labels are written as text
    BucketLabel(const char* text) : BucketLabel(QString::fromUtf8(text)) {}  // NOLINT(google-explicit-constructor)

    const QString& text() const { return *text_; }
    operator const QString&() const { return *text_; }  // NOLINT(google-explicit-constructor)
    bool isEmpty() const { return text_->isEmpty(); }

    // Kept texts are unique, so equal labels share one.
    friend bool operator==(const BucketLabel& a, const BucketLabel& b) { return a.text_ == b.text_; }
    friend bool operator==(const BucketLabel& a, const QString& b) { return *a.text_ == b; }
    friend bool operator==(const BucketLabel& a, const char* b) { return *a.text_ == QString::fromUtf8(b); }
    friend std::ostream& operator<<(std::ostream& out, const BucketLabel& label) {
        return out << label.text_->toStdString();
    }

private:
    const QString* text_;
};

}  // namespace zembo

Q_DECLARE_TYPEINFO(zembo::BucketLabel, Q_PRIMITIVE_TYPE);
