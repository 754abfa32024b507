#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace torumek {

// A LineReader over an open file descriptor, which it closes.
class HostLineReader final : public LineReader {
public:
    explicit HostLineReader(int fd);
    ~HostLineReader() override;
    HostLineReader(const HostLineReader&) = delete;
    HostLineReader& operator=(const HostLineReader&) = delete;

    bool next(Bytes& line) override;
    bool failed() const override { return failed_; }
    FsError failure() const override;
    std::uint64_t tell() const override { return bufStart_ + pos_; }
    bool seek(std::uint64_t offset) override;
    std::string_view peek() override;
    // Unchecked: n must not exceed what peek() returned, or len_ - pos_ wraps around.
    void consume(std::size_t n) override { pos_ += n; }

private:
    bool nextLong(Bytes& line);
    bool fail(int err);
    bool fill();

    int fd_;
    // Left uninitialised: read() fills what is used of it.
    std::unique_ptr<char[]> buf_;
    // File offset of buf_[0]: with 4096 here and pos_ 10, tell() gives 4106.
    std::uint64_t bufStart_ = 0;
    size_t pos_ = 0, len_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace torumek
