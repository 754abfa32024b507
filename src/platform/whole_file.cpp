/*
 * Maps large buffers privately, in huge pages where the size nearly fills them, and builds a
 * growable byte buffer on them. WholeFile grows by moving its bytes into a new mapping, so
 * pointers taken from end() or view() are dead after a reserve() or append() that had to grow.
 */
#include "platform/whole_file.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace torumek {

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// Huge pages only where they would stand at most an eighth empty: they count
// whole in the resident set.
bool huge(std::size_t bytes) { return bytes >= kHugePage / 2 && bytes >= roundUp(bytes, kHugePage) / 8 * 7; }

// 3 MB stays on 4 KB pages, since it is under 3.5 MB, seven eighths of 4 MB; 3.75 MB is over that
// and becomes 4 MB.
std::size_t mappedSize(std::size_t bytes) { return roundUp(bytes, huge(bytes) ? kHugePage : kPage); }

}  // namespace

void* mapLargeMemory(std::size_t& bytes) {
    const std::size_t wanted = mappedSize(bytes);
    const bool hugePages = huge(bytes);
    // A huge page needs an aligned range: map one more and keep the aligned part.
    const std::size_t length = hugePages ? wanted + kHugePage : wanted;
    void* map = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    char* at = static_cast<char*>(map);
    if (hugePages) {
        const auto start = reinterpret_cast<std::uintptr_t>(map);
        // A start 0.5 MB past a 2 MB boundary gives a head of 1.5 MB and a tail of 0.5 MB to
        // unmap; an aligned start has no head and the whole spare page as tail.
        const std::size_t head = roundUp(start, kHugePage) - start;
        if (head > 0) ::munmap(map, head);
        at += head;
        if (kHugePage - head > 0) ::munmap(at + wanted, kHugePage - head);
        // Only a hint: without it the pages are ordinary ones.
        static_cast<void>(::madvise(at, wanted, MADV_HUGEPAGE));
    }
    bytes = wanted;
    return at;
}

void unmapLargeMemory(void* at, std::size_t bytes) {
    if (at) ::munmap(at, mappedSize(bytes));
}

WholeFile::~WholeFile() { release(); }

WholeFile::WholeFile(WholeFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

WholeFile& WholeFile::operator=(WholeFile&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void WholeFile::release() {
    unmapLargeMemory(data_, capacity_);
    data_ = nullptr;
    size_ = capacity_ = 0;
}

bool WholeFile::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return true;
    std::size_t mapped = capacity;
    char* data = static_cast<char*>(mapLargeMemory(mapped));
    if (!data) return false;
    if (size_ > 0) std::memcpy(data, data_, size_);
    // release() sets size_ to zero, so it is saved first. The old mapping goes only after the
    // copy, so a failed reserve() leaves the bytes as they were.
    const std::size_t size = size_;
    release();
    data_ = data;
    size_ = size;
    capacity_ = mapped;
    return true;
}

bool WholeFile::append(std::string_view bytes) {
    // Growing at least doubles the bytes held, which keeps many small appends from copying
    // everything each time. `bytes` must not point into this object's own memory, as reserve()
    // unmaps it before the copy.
    if (bytes.size() > room() && !reserve(size_ + std::max(bytes.size(), size_))) return false;
    if (!bytes.empty()) std::memcpy(end(), bytes.data(), bytes.size());
    size_ += bytes.size();
    return true;
}

}  // namespace torumek
