#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace tamso {

// Detached background tasks of low priority. The work runs off the main thread and returns a
// continuation, which is then run on the main thread. The work gets plain values only.
class BackgroundExecutor {
public:
    virtual ~BackgroundExecutor() = default;
    virtual void run(std::function<std::function<void()>()> work) = 0;

    // Convenience: compute a value in the background and hand it to done on the main thread.
    template <class Result>
    void run(std::function<Result()> work, std::function<void(Result)> done)
    {
        run(std::function<std::function<void()>()>([work = std::move(work), done = std::move(done)]() mutable {
            auto result = std::make_shared<Result>(work());
            return std::function<void()>([done = std::move(done), result]() mutable { done(std::move(*result)); });
        }));
    }
};

} // namespace tamso
