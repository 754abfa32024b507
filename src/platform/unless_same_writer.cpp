/*
 * Compares output with an existing file as it arrives and opens a replacement writer only when the
 * two part. Until then out_ is null and same_ marks the end of the last write that matched whole.
 * takeOver() copies that much from the old file into the new writer, after which calls go straight
 * to it.
 */
#include "platform/unless_same_writer.h"

#include <algorithm>
#include <cstring>

namespace torumek {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

class UnlessSameWriter final : public LineWriter {
public:
    UnlessSameWriter(std::unique_ptr<LineReader> existing, std::function<std::unique_ptr<LineWriter>(FsError*)> open)
        : existing_(std::move(existing)), open_(std::move(open)) {}

    bool writeLine(const Bytes& line) override { return writeLineParts({line}); }

    bool writeLineParts(std::initializer_list<std::string_view> parts) override {
        if (!out_) {
            bool same = true;
            for (std::string_view part : parts) same = same && matches(part);
            // A mismatch may come after some parts were already passed over; same_ has not moved,
            // so the whole line is written again after the takeover.
            if (same && matches(kLineEnd)) {
                same_ = existing_->tell();
                return true;
            }
            if (!takeOver()) return false;
        }
        return out_->writeLineParts(parts);
    }

    bool writeBytes(std::string_view bytes) override {
        if (!out_) {
            if (matches(bytes)) {
                same_ = existing_->tell();
                return true;
            }
            if (!takeOver()) return false;
        }
        return out_->writeBytes(bytes);
    }

    FsError failure() const override { return out_ ? out_->failure() : openFailure_; }

    Result<void> commit() override {
        // Bytes left over mean the old file is longer than what was written, so it still has to be
        // replaced by the matching front part alone.
        if (!out_ && existing_->peek().empty() && !existing_->failed()) return FsStatus::Ok;
        if (!out_ && !takeOver()) return openFailure_;
        return out_->commit();
    }

private:
    // The next bytes of the existing file are `bytes`; they are passed over.
    bool matches(std::string_view bytes) {
        // A peek may hold less than is asked for, so the comparison goes piece by piece; an empty
        // one, at the end of the file, counts as a difference.
        while (!bytes.empty()) {
            const std::string_view held = existing_->peek();
            const std::size_t n = std::min(held.size(), bytes.size());
            if (n == 0 || std::memcmp(held.data(), bytes.data(), n) != 0) return false;
            existing_->consume(n);
            bytes.remove_prefix(n);
        }
        return true;
    }

    // The writer that replaces the file, with what was the same so far.
    bool takeOver() {
        out_ = open_(&openFailure_);
        if (!out_) return false;
        bool copied = existing_->seek(0);
        // Stops at same_, not where reading had got to: with same_ at 10 and 8 bytes held, it
        // copies 8, then 2.
        for (std::uint64_t left = same_; copied && left > 0;) {
            const std::string_view held = existing_->peek();
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(held.size(), left));
            copied = n > 0 && out_->writeBytes(held.substr(0, n));
            existing_->consume(n);
            left -= n;
        }
        if (copied) return true;
        // The file could not be read again: the writer's own failure, or a read error.
        if (out_->failure().ok())
            openFailure_ = existing_->failure();
        else
            openFailure_ = out_->failure();
        // With out_ empty again, failure() reports the error just stored in openFailure_.
        out_.reset();
        return false;
    }

    std::unique_ptr<LineReader> existing_;
    std::function<std::unique_ptr<LineWriter>(FsError*)> open_;
    std::unique_ptr<LineWriter> out_;
    std::uint64_t same_ = 0;  // bytes of whole writes that were the same
    FsError openFailure_ = FsStatus::Ok;
};

}  // namespace

std::unique_ptr<LineWriter> unlessSameWriter(std::unique_ptr<LineReader> existing,
                                             std::function<std::unique_ptr<LineWriter>(FsError*)> open) {
    return std::make_unique<UnlessSameWriter>(std::move(existing), std::move(open));
}

}  // namespace torumek
