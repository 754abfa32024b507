#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace torumek {

// One thing a snapshot saw: its path below the snapshot's root ("windows/win.ini", host bytes, "/" between
// folders) and what tells a change.
struct SnapshotEntry {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::uint32_t mtimeNanoseconds = 0;
    std::uint64_t inode = 0;
    std::uint32_t mode = 0;  // st_mode: the type shows a file that became a link
};

// The order of a snapshot: folder by folder, names in byte order, a folder's contents right after the names
// that sort before it. "/" sorts before every other byte, so "a/b" comes before "a-c".
int comparePaths(std::string_view a, std::string_view b);

// How an entry changed; 0 when it did not.
enum SnapshotChange : unsigned {
    kChangedSize = 1,
    kChangedTime = 2,
    kReplaced = 4,  // another file now stands at the path: new inode or another type
};
unsigned changeBetween(const SnapshotEntry& before, const SnapshotEntry& after);

}  // namespace torumek
