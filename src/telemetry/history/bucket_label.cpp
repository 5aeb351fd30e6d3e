#include "telemetry/history/bucket_label.h"

#include <QMutex>
#include <array>
#include <cstdint>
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
    // A history's reader hands out one shared text per distinct label, so
    // the text's storage finds its kept text again without the lock. The
    // slot holds that storage alive, and the kept text is compared as well,
    // so a slot can never answer for another text.
    struct Recent {
        QString text;
        const QString* kept = nullptr;
    };
    thread_local std::array<Recent, 64> recent;
    Recent& slot = recent[(reinterpret_cast<std::uintptr_t>(text.constData()) >> 4) % recent.size()];
    if (slot.kept && slot.text.constData() == text.constData() && *slot.kept == text) {
        text_ = slot.kept;
        return;
    }
    KeptLabels& labels = keptLabels();
    {
        QMutexLocker locker(&labels.lock);
        auto found = labels.texts.find(text);
        if (found == labels.texts.end()) {
            // An owned copy: the text given may borrow storage it does not own.
            found = labels.texts.insert(QString(text.constData(), text.size())).first;
        }
        text_ = &*found;
    }
    slot = Recent{text, text_};
}

}  // namespace zembo
