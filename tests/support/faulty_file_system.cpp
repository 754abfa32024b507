#include "support/faulty_file_system.h"

namespace torumek::testing {

const char* fsOpName(FsOp op) {
    switch (op) {
        case FsOp::Copy: return "Copy";
        case FsOp::Remove: return "Remove";
        case FsOp::OpenWrite: return "OpenWrite";
        case FsOp::WriteLine: return "WriteLine";
        case FsOp::Commit: return "Commit";
        case FsOp::ReadLine: return "ReadLine";
        case FsOp::List: return "List";
        case FsOp::Count: break;
    }
    return "?";
}

bool FaultyFileSystem::hit(FsOp op) {
    int n = ++counts_[static_cast<std::size_t>(op)];
    if (op != failOp_ || n != failNth_) return false;
    fired_ = true;
    return true;
}

namespace {

class FaultyWriter final : public LineWriter {
public:
    FaultyWriter(FaultyFileSystem& fs, std::unique_ptr<LineWriter> inner) : fs_(fs), inner_(std::move(inner)) {}

    bool writeLine(const Bytes& line) override {
        if (failed_) return false;
        if (fs_.hit(FsOp::WriteLine)) {
            failed_ = true;
            return false;
        }
        return inner_->writeLine(line);
    }
    bool writeBytes(std::string_view bytes) override {
        if (failed_) return false;
        if (fs_.hit(FsOp::WriteLine)) {
            failed_ = true;
            return false;
        }
        return inner_->writeBytes(bytes);
    }
    FsStatus commit() override {
        if (fs_.hit(FsOp::Commit) || failed_) {
            inner_.reset();  // dropped uncommitted: the target stays as it was
            return failed_ ? FsStatus::Failed : fs_.failStatus();
        }
        return inner_->commit();
    }

private:
    FaultyFileSystem& fs_;
    std::unique_ptr<LineWriter> inner_;
    bool failed_ = false;
};

class FaultyReader final : public LineReader {
public:
    FaultyReader(FaultyFileSystem& fs, std::unique_ptr<LineReader> inner) : fs_(fs), inner_(std::move(inner)) {}

    bool next(Bytes& line) override {
        if (failed_) return false;
        if (fs_.hit(FsOp::ReadLine)) {
            failed_ = true;
            return false;
        }
        return inner_->next(line);
    }
    bool failed() const override { return failed_ || inner_->failed(); }
    std::uint64_t tell() const override { return inner_->tell(); }
    bool seek(std::uint64_t offset) override { return inner_->seek(offset); }

private:
    FaultyFileSystem& fs_;
    std::unique_ptr<LineReader> inner_;
    bool failed_ = false;
};

}  // namespace

std::vector<Bytes> FaultyFileSystem::list(const Bytes& dosPattern, FsStatus* status) {
    if (hit(FsOp::List)) {
        if (status) *status = failStatus_;
        return {};
    }
    return inner_.list(dosPattern, status);
}

std::vector<FileSystem::ListedFile> FaultyFileSystem::listWithTimes(const Bytes& dosPattern, FsStatus* status) {
    if (hit(FsOp::List)) {
        if (status) *status = failStatus_;
        return {};
    }
    return inner_.listWithTimes(dosPattern, status);
}

FsStatus FaultyFileSystem::copy(const Bytes& fromDosPath, const Bytes& toDosPath) {
    if (hit(FsOp::Copy)) return failStatus_;
    return inner_.copy(fromDosPath, toDosPath);
}

FsStatus FaultyFileSystem::remove(const Bytes& dosPath) {
    if (hit(FsOp::Remove)) return failStatus_;
    return inner_.remove(dosPath);
}

std::unique_ptr<LineReader> FaultyFileSystem::openRead(const Bytes& dosPath, FsStatus* status) {
    auto inner = inner_.openRead(dosPath, status);
    if (!inner) return nullptr;
    return std::make_unique<FaultyReader>(*this, std::move(inner));
}

std::unique_ptr<LineWriter> FaultyFileSystem::openWrite(const Bytes& dosPath, FsStatus* status) {
    if (hit(FsOp::OpenWrite)) {
        if (status) *status = failStatus_;
        return nullptr;
    }
    auto inner = inner_.openWrite(dosPath, status);
    if (!inner) return nullptr;
    return std::make_unique<FaultyWriter>(*this, std::move(inner));
}

}  // namespace torumek::testing
