#include "telemetry/history/bucket_label.h"

#include <QMutex>
#include <set>

namespace zembo {
namespace {

// Histories are read off the main thread as well, so the kept texts are
// shared under a lock. The set's nodes never move: a kept text's address
// stays valid for the life of the process.
struct KeptLabels {
    QMutex lock;
    std::set<QString> texts;
};

KeptLabels& keptLabels() {
    static KeptLabels* labels = new KeptLabels;  // never destroyed: labels may outlive static destruction
    return *labels;
}

// A label no one gave (a default record) stays a null text, as it was.
const QString& nullLabel() {
    static const QString* none = new QString;
    return *none;
}

}  // namespace

BucketLabel::BucketLabel() : text_(&nullLabel()) {}

BucketLabel::BucketLabel(const QString& text) {
    if (text.isNull()) {
        text_ = &nullLabel();
        return;
    }
    KeptLabels& labels = keptLabels();
    QMutexLocker locker(&labels.lock);
    text_ = &*labels.texts.insert(text).first;
}

}  // namespace zembo
