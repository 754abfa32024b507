// One snapshot of a whole tree into its unnamed file, in a process of its own, to set beside find.
// Usage: bench_snapshot ROOT TEMPDIR
#include <cstdio>
#include <cstring>

#include "platform/snapshot_file.h"
#include "platform/snapshot_walk.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        (void)std::fprintf(stderr, "usage: bench_snapshot ROOT TEMPDIR\n");
        return 2;
    }
    torumek::Result<torumek::SnapshotFile> file = torumek::SnapshotFile::create(argv[2], ".torumek-");
    if (!file) {
        (void)std::fprintf(stderr, "bench_snapshot: %s: %s\n", argv[2], std::strerror(file.error().error));
        return 2;
    }
    long entries = 0;
    torumek::SnapshotFailure failure;
    const bool ok = torumek::takeSnapshot(
        {argv[1], true, {}, {}},
        [&](const torumek::SnapshotEntry& e) {
            ++entries;
            return file->append(e);
        },
        failure);
    if (!ok || !file->finishWriting()) {
        (void)std::fprintf(stderr, "bench_snapshot: %s: %s\n", failure.path.c_str(), failure.reason.c_str());
        return 3;
    }
    std::printf("%ld\n", entries);
    return 0;
}
