#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QUuid>
#include <cstdint>

namespace zembo {

// Every random choice goes through this, so tests can script each one.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number in [0, bound); bound 0 gives 0.
    virtual std::uint64_t nextBelow(std::uint64_t bound) = 0;
    // A number in [0, 1).
    virtual double nextUnit() = 0;
    // A new random UUID text (upper case, as the platform writes it).
    virtual QString uuidString() = 0;
};

class SystemRandom final : public RandomSource {
public:
    std::uint64_t nextBelow(std::uint64_t bound) override {
        return bound == 0 ? 0 : QRandomGenerator::global()->bounded(static_cast<quint64>(bound));
    }
    double nextUnit() override { return QRandomGenerator::global()->generateDouble(); }
    QString uuidString() override { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }
    static SystemRandom& shared() {
        static SystemRandom random;
        return random;
    }
};

}  // namespace zembo
