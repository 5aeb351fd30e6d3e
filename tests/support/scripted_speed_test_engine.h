/*
 * Each measure call records a Stage that holds its cancellation, its progress and a shared
 * completion slot; finishLatency, finishDownload and finishUpload post a value to the newest stage
 * of their kind through the scheduler. Posting empties the slot, so whichever comes first of a
 * finish and a cancellation wins and the other is dropped. A completion runs only when the
 * scheduler runs what was posted to it.
 */
#pragma once

#include "platform/scheduler.h"
#include "speedtest/speed_test_engine.h"

#include <memory>
#include <vector>

namespace zembo::testing {

// A speed-test engine whose stages finish when a test says so. Like the real
// transport, every completion runs exactly once and later, through the
// scheduler; a cancelled stage finishes on its own (latency with the samples
// given so far, a transfer with the cancellation error).
class ScriptedSpeedTestEngine final : public SpeedTestEngine {
public:
    template <typename Value>
    struct Stage {
        SpeedTestCancellationPtr cancellation;
        SpeedTestProgress progress;
        double downloadMbps = 0.0;  // what an upload stage was given
        // Shared with the cancellation callback, so both reach the same slot even after the stage
        // is copied into its vector.
        std::shared_ptr<std::function<void(Value)>> completion;
        // True once a value has been posted, even before the scheduler has run the completion.
        bool finished() const { return !*completion; }
    };
    using LatencyStage = Stage<std::vector<double>>;
    using TransferStage = Stage<SpeedTestRateOutcome>;

    explicit ScriptedSpeedTestEngine(Scheduler& scheduler) : scheduler_(scheduler) {}

    void measureLatency(SpeedTestCancellationPtr cancellation,
                        std::function<void(std::vector<double>)> completion) override {
        // Latency has no progress callback, so it is stored as null, and a cancelled latency stage
        // gets an empty sample list.
        latency.push_back(begin<std::vector<double>>(cancellation, nullptr, 0.0, std::move(completion), {}));
    }
    void measureDownload(SpeedTestProgress progress, SpeedTestCancellationPtr cancellation,
                         std::function<void(SpeedTestRateOutcome)> completion) override {
        download.push_back(begin<SpeedTestRateOutcome>(cancellation, std::move(progress), 0.0, std::move(completion),
                                                       SpeedTestRateOutcome{0.0, SpeedTestError::cancelled}));
    }
    void measureUpload(SpeedTestProgress progress, double downloadMbps, SpeedTestCancellationPtr cancellation,
                       std::function<void(SpeedTestRateOutcome)> completion) override {
        upload.push_back(begin<SpeedTestRateOutcome>(cancellation, std::move(progress), downloadMbps,
                                                     std::move(completion),
                                                     SpeedTestRateOutcome{0.0, SpeedTestError::cancelled}));
    }

    // Finishes the latest stage of its kind (posted, like the real ones).
    void finishLatency(std::vector<double> samples) { finish(latency.back(), std::move(samples)); }
    // A download must already have been started: back() on an empty list is undefined.
    void finishDownload(SpeedTestRateOutcome outcome) { finish(download.back(), outcome); }
    void finishUpload(SpeedTestRateOutcome outcome) { finish(upload.back(), outcome); }

    std::vector<LatencyStage> latency;
    std::vector<TransferStage> download;
    std::vector<TransferStage> upload;

private:
    template <typename Value>
    Stage<Value> begin(const SpeedTestCancellationPtr& cancellation, SpeedTestProgress progress, double downloadMbps,
                       std::function<void(Value)> completion, Value onCancel) {
        Stage<Value> stage{cancellation, std::move(progress), downloadMbps,
                           std::make_shared<std::function<void(Value)>>(std::move(completion))};
        // The callback captures the slot and a scheduler pointer, not the stage, because the stage
        // is returned by value and may move when its vector grows.
        auto pending = stage.completion;
        Scheduler* scheduler = &scheduler_;
        auto cancelNow = [pending, scheduler, onCancel] { post(*scheduler, pending, onCancel); };
        // An already-cancelled token posts onCancel at once; otherwise onCancel is registered to
        // post it later.
        if (cancellation->isCancelled()) {
            cancelNow();
        } else {
            cancellation->onCancel(cancelNow);
        }
        return stage;
    }

    template <typename Value>
    void finish(Stage<Value>& stage, Value value) {
        // For example, a cancellation followed by finishDownload: the cancellation posts {0.0,
        // cancelled} and empties the slot, and the later finish is dropped.
        post(scheduler_, stage.completion, std::move(value));
    }

    template <typename Value>
    static void post(Scheduler& scheduler, const std::shared_ptr<std::function<void(Value)>>& pending, Value value) {
        if (!*pending) {
            return;
        }
        // The function is moved out and the slot set to null before posting, so finished() reads
        // true at once and any later post for this stage returns early.
        auto completion = std::move(*pending);
        *pending = nullptr;
        scheduler.post([completion = std::move(completion), value = std::move(value)] { completion(value); });
    }

    // Held by reference: the scheduler must outlive the engine.
    Scheduler& scheduler_;
};

}  // namespace zembo::testing
