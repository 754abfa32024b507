#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <string_view>

namespace torumek {

// Memory of at least `bytes` for one use, mapped for it alone; from a
// megabyte on, where it fills them nearly, it is asked for as huge pages,
// which the kernel fills in one fault instead of one per 4 KB page (where it
// gives none, the pages are ordinary ones). nullptr when there is none.
// `bytes` is given back as the size of what was mapped.
void* mapLargeMemory(std::size_t& bytes);
void unmapLargeMemory(void* at, std::size_t bytes);

// A file's bytes held whole, in large memory: a registry file is megabytes.
class WholeFile {
public:
    WholeFile() = default;
    ~WholeFile();
    WholeFile(WholeFile&& other) noexcept;
    WholeFile& operator=(WholeFile&& other) noexcept;
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Room for `capacity` bytes in all, the bytes held kept; false when no
    // memory is to be had.
    bool reserve(std::size_t capacity);
    // The room after the bytes held, and the bytes written into it.
    char* end() { return data_ + size_; }
    std::size_t room() const { return capacity_ - size_; }
    void grew(std::size_t n) { size_ += n; }
    bool append(std::string_view bytes);
    void clear() { size_ = 0; }

    std::string_view view() const { return {data_, size_}; }
    std::size_t size() const { return size_; }

private:
    void release();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A vector's allocator for tables of a megabyte and more; smaller ones come
// from the heap.
template <class T>
struct LargeMemoryAllocator {
    using value_type = T;
    LargeMemoryAllocator() = default;
    template <class U>
    explicit LargeMemoryAllocator(const LargeMemoryAllocator<U>& /*other*/) {}

    T* allocate(std::size_t n) {
        std::size_t bytes = n * sizeof(T);
        if (bytes < kFrom) return std::allocator<T>().allocate(n);
        void* at = mapLargeMemory(bytes);
        if (!at) throw std::bad_alloc();
        return static_cast<T*>(at);
    }
    void deallocate(T* at, std::size_t n) {
        std::size_t bytes = n * sizeof(T);
        if (bytes < kFrom) return std::allocator<T>().deallocate(at, n);
        unmapLargeMemory(at, bytes);
    }
    bool operator==(const LargeMemoryAllocator& /*other*/) const { return true; }

    static constexpr std::size_t kFrom = std::size_t{1} << 20;
};

}  // namespace torumek
