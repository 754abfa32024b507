#pragma once
#include <chrono>
#include <string>
#include <utility>

#include "platform/host_path.h"

namespace torumek {

// An advisory lock on a store, held by a run while it writes the store, so
// that two runs (the window's start-up check and a cron job, two cron jobs)
// never interleave. It is a flock on the hidden file ".torumek.lock" in the
// store directory: it goes with the open file, so it ends with its process
// however that ends, and no program started meanwhile inherits it.
class StoreLock {
public:
    enum class State {
        Held,     // ours until this object goes
        Busy,     // another run held it for the whole wait; holder() names it
        Failed,   // a store that cannot be written: no lock file can be made there
        Refused,  // what stands at the lock file's name is no lock file of ours; problem() says why
    };

    // Waits up to `wait` for the lock of the store directory `store`. Once
    // held, removes the temporary files that killed runs left in the store:
    // only a holder can be sure none is being written.
    static StoreLock acquire(const HostPath& store, std::chrono::milliseconds wait);
    // The lock of a store that has no place on the host to lock.
    static StoreLock refused(std::string problem) { return StoreLock(State::Refused, -1, 0, std::move(problem)); }

    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&&) = delete;
    StoreLock(const StoreLock&) = delete;
    ~StoreLock();

    State state() const { return state_; }
    long holder() const { return holder_; }  // process id, 0 when unknown
    const std::string& problem() const { return problem_; }

private:
    StoreLock(State state, int fd, long holder, std::string problem = {})
        : state_(state), fd_(fd), holder_(holder), problem_(std::move(problem)) {}

    State state_;
    int fd_;
    long holder_;
    std::string problem_;
};

// How long a run waits for the store before it gives up.
inline constexpr std::chrono::seconds kStoreLockWait{30};

// The file name of the lock in the store.
inline constexpr const char* kStoreLockName = ".torumek.lock";

}  // namespace torumek
