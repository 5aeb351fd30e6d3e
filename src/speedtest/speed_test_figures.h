#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace zembo {

// Ping from the latency samples (milliseconds): the smallest sample rounded
// half away from zero, raised to 1 when it rounds below 1; 0 without samples.
std::int64_t computePing(const std::vector<double>& samples);

// Jitter from the latency samples: the mean absolute difference of
// neighbouring samples, rounded half away from zero; 0 below two samples.
std::int64_t computeJitter(const std::vector<double>& samples);

// Megabits per second from a byte count and the seconds it took, over at
// least one millisecond.
double transferRateMbps(std::int64_t bytes, double elapsedSeconds);

// Sets every byte of the buffer to 0xA5, the upload body's pattern (a body
// of zeros could be compressed away on the path).
void fillUploadPayload(QByteArray& buffer);

}  // namespace zembo
