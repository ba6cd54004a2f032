#pragma once
// One background job on its own std::jthread that can tell whether it is still alive. C++ has
// no thread abort: "aborting" is a stop request that the job polls through its stop token, and
// a stopped job must not publish anything. Owned and driven by one thread (the main thread).

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <utility>

namespace MeshDeformer {

class BackgroundThread {
public:
    BackgroundThread() = default;
    BackgroundThread(BackgroundThread&&) noexcept = default;
    BackgroundThread& operator=(BackgroundThread&&) noexcept = default;
    /// Asks the job to stop and waits for it (std::jthread's own destructor).
    ~BackgroundThread() = default;

    /// Starts `job(stop)`. Any earlier job of this object must have been handed off (Retire)
    /// or finished.
    void Start(std::function<void(std::stop_token)> job) {
        done_ = std::make_shared<std::atomic<bool>>(false);
        thread_ = std::jthread([job = std::move(job), done = done_](std::stop_token stop) {
            job(stop);
            done->store(true, std::memory_order_release);
        });
    }
    /// A job was started here and has not finished.
    bool IsAlive() const { return done_ && !done_->load(std::memory_order_acquire); }
    bool joinable() const { return thread_.joinable(); }
    void RequestStop() { thread_.request_stop(); }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::jthread thread_;
    std::shared_ptr<std::atomic<bool>> done_;
};

}  // namespace MeshDeformer
