#pragma once
#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/host_path.h"

namespace torumek {

// The class of a file operation's outcome. NotFound is told apart because
// several handlers pass over a missing file or retry in a second directory.
enum class FsStatus {
    Ok,
    NotFound,    // the file (or a directory on its path) does not exist
    ReadOnly,    // the target has no owner write bit: delete and overwrite refuse
    BadPath,     // the DOS path is malformed or names an unknown drive
    NotRegular,  // a file to read is a FIFO, socket, device or folder: never opened for reading
    Denied,      // a file to read that we may not read (or not reach)
    TooBig,      // a file to read whole is over the size its reader allows
    Failed,      // anything else: I/O error, disk full, a target that is not a regular file
};

// Why a file operation failed: its class, the errno of the system call that
// failed (0 when no call did: a read-only file, a bad path), what was being
// done ("writing", "renaming"...) and the host path it was done to. It
// compares equal to its class, so `error == FsStatus::NotFound` reads as
// before.
struct FsError {
    FsStatus status = FsStatus::Ok;
    int error = 0;
    std::string operation;
    HostPath hostPath;  // empty where the error was at no one path

    FsError() = default;
    FsError(FsStatus s) : status(s) {}  // NOLINT(google-explicit-constructor): a bare class is an error too
    FsError(FsStatus s, int err, std::string op, HostPath path)
        : status(s), error(err), operation(std::move(op)), hostPath(std::move(path)) {}

    bool ok() const { return status == FsStatus::Ok; }
    friend bool operator==(const FsError& e, FsStatus s) { return e.status == s; }
};

// The error of a host call that failed with `err`: a missing file (or a
// file on its path that is no directory) is NotFound, anything else Failed.
FsError errnoError(int err, std::string operation, HostPath hostPath);

// A value or the reason there is none: a file operation's FsError, or
// another error type of its own (ErrorLine, for a one-line message). An
// FsError it is made from has failed: Ok is no reason, so a debug build
// stops at it, and a release build keeps it a failure (Failed) rather
// than let it pass for a value.
template <class T, class E = FsError>
class Result {
public:
    static constexpr bool kFsError = std::is_same_v<E, FsError>;

    Result(T value) : held_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    Result(E error) : held_(std::move(error)) {   // NOLINT(google-explicit-constructor)
        if constexpr (kFsError) {
            assert(!std::get<E>(held_).ok() && "a Result is made from a failed FsError only");
            if (std::get<E>(held_).ok()) std::get<E>(held_).status = FsStatus::Failed;
        }
    }
    Result(FsStatus status)  // NOLINT(google-explicit-constructor)
        requires kFsError : Result(FsError(status)) {}

    bool ok() const { return std::holds_alternative<T>(held_); }
    explicit operator bool() const { return ok(); }
    T& operator*() { return std::get<T>(held_); }
    const T& operator*() const { return std::get<T>(held_); }
    T* operator->() { return &std::get<T>(held_); }
    const T* operator->() const { return &std::get<T>(held_); }
    // Ok (or an empty E) when there is a value.
    E error() const { return ok() ? E() : std::get<E>(held_); }
    FsStatus status() const requires kFsError { return ok() ? FsStatus::Ok : std::get<E>(held_).status; }

    friend bool operator==(const Result& r, const T& value) { return r.ok() && *r == value; }

private:
    std::variant<T, E> held_;
};

// An operation that gives only whether it worked, and why not. Made from
// an FsError it is what the error says, so an operation that kept one
// (Ok until a step failed) returns it as it stands; made from nothing it
// worked.
template <class E>
class Result<void, E> {
public:
    static constexpr bool kFsError = std::is_same_v<E, FsError>;

    Result() = default;
    Result(E error) : failure_(std::move(error)) {  // NOLINT(google-explicit-constructor)
        if constexpr (kFsError)
            if (failure_->ok()) failure_.reset();
    }
    Result(FsStatus status)  // NOLINT(google-explicit-constructor)
        requires kFsError : Result(FsError(status)) {}

    bool ok() const { return !failure_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Ok (or an empty E) when it worked.
    E error() const { return failure_.value_or(E()); }
    FsStatus status() const requires kFsError { return ok() ? FsStatus::Ok : failure_->status; }

    friend bool operator==(const Result& r, FsStatus s) requires kFsError { return r.status() == s; }

private:
    std::optional<E> failure_;
};

}  // namespace torumek
