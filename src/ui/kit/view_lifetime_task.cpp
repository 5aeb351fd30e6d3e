/*
 * Each start posts its work guarded by a shared flag; cancel, a later start or destruction sets
 * the flag, so the posted closure returns without running.
 */
#include "ui/kit/view_lifetime_task.h"

#include "platform/scheduler.h"

namespace zembo {

void ViewLifetimeTask::start(Scheduler& scheduler, std::function<void()> work) {
    cancel();
    auto token = std::make_shared<bool>(false);
    token_ = token;
    scheduler.post([token, work = std::move(work)] {
        if (*token) {
            return;
        }
        *token = true;
        work();
    });
}

void ViewLifetimeTask::cancel() {
    if (token_) {
        *token_ = true;
    }
    token_.reset();
}

}  // namespace zembo
