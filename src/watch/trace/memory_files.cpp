/*
 * Serves file operations from a map of path to text, so that code written for a FileSystem can run
 * on strings. Readers look straight at the stored text, while writers gather their own and replace
 * the stored one at commit. A path is found only under the exact key it was stored with.
 */
#include "watch/trace/memory_files.h"

namespace torumek {

namespace {

class MemoryReader final : public LineReader {
public:
    explicit MemoryReader(const std::string& text) : text_(text) {}
    // A line ends at a line feed, and one carriage return before it is dropped: "a\r\nb" gives "a"
    // and then "b", as the last line needs no line end.
    bool next(Bytes& line) override {
        if (at_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', at_);
        if (end == std::string::npos) end = text_.size();
        std::size_t stop = end;
        if (stop > at_ && text_[stop - 1] == '\r') --stop;
        line.assign(text_, at_, stop - at_);
        at_ = end + 1;
        return true;
    }
    bool failed() const override { return false; }
    std::uint64_t tell() const override { return at_; }
    bool seek(std::uint64_t offset) override {
        if (offset > text_.size()) return false;
        at_ = offset;
        return true;
    }

private:
    // Refers to the text in the map, so the entry must not be removed while the reader lives.
    const std::string& text_;
    std::size_t at_ = 0;
};

class MemoryWriter final : public LineWriter {
public:
    explicit MemoryWriter(std::string& target) : target_(target) {}
    bool writeLine(const Bytes& line) override {
        text_ += line;
        text_ += "\r\n";
        return true;
    }
    bool writeBytes(std::string_view bytes) override {
        text_ += bytes;
        return true;
    }
    // Until this runs the old text stays readable. The gathered text is moved out, so a writer is
    // good for one commit.
    Result<void> commit() override {
        target_ = std::move(text_);
        return FsStatus::Ok;
    }

private:
    std::string& target_;
    std::string text_;
};

void setStatus(FsError* status, const FsError& value) {
    if (status) *status = value;
}

}  // namespace

std::vector<Bytes> MemoryFiles::list(const Bytes&, FsError* status) {
    setStatus(status, FsStatus::NotFound);
    return {};
}

std::vector<FileSystem::ListedFile> MemoryFiles::listWithTimes(const Bytes&, FsError* status) {
    setStatus(status, FsStatus::NotFound);
    return {};
}

Result<std::uint64_t> MemoryFiles::fileLength(const Bytes& dosPath) {
    const auto it = files.find(dosPath);
    if (it == files.end()) return FsStatus::NotFound;
    return it->second.size();
}

Result<void> MemoryFiles::remove(const Bytes& dosPath) {
    return files.erase(dosPath) ? FsStatus::Ok : FsStatus::NotFound;
}

std::unique_ptr<LineReader> MemoryFiles::openRead(const Bytes& dosPath, FsError* status) {
    const auto it = files.find(dosPath);
    if (it == files.end()) {
        setStatus(status, FsStatus::NotFound);
        return nullptr;
    }
    setStatus(status, FsStatus::Ok);
    return std::make_unique<MemoryReader>(it->second);
}

std::unique_ptr<LineWriter> MemoryFiles::openWrite(const Bytes& dosPath, FsError* status) {
    setStatus(status, FsStatus::Ok);
    // A new path gets its entry here, empty until commit. Map entries stay in place as others are
    // added, so the writer's reference holds.
    return std::make_unique<MemoryWriter>(files[dosPath]);
}

Result<std::string> MemoryFiles::readBytes(const Bytes& dosPath, std::uint64_t maxBytes) {
    const auto it = files.find(dosPath);
    if (it == files.end()) return FsStatus::NotFound;
    // A text of exactly maxBytes is still returned.
    if (it->second.size() > maxBytes) return FsStatus::TooBig;
    return it->second;
}

}  // namespace torumek
