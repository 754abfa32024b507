// `bench_compare DIR`: CompareFiles of the store files BASE.TXT and CUR.TXT
// on the drive rooted at DIR, writing T261220.chk. Exit status 0 for no
// change, 1 for a check file, 2 otherwise.
#include <cstdio>
#include <filesystem>

#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/headless_controls.h"
#include "platform/host_file_system.h"
#include "platform/no_programs.h"
#include "store/store_paths.h"
#include "watch/compare_files.h"

int main(int argc, char** argv) {
    using namespace torumek;
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_compare DIR\n");
        return 2;
    }
    HostFileSystem fs(driveTableForRoot(std::filesystem::absolute(argv[1]).lexically_normal().string()));
    FixedClock clock{LocalDate{2026, 12, 20}};
    NoPrograms programs;
    Platform platform{fs, clock, programs};
    HeadlessControls ui;
    const StorePaths paths('C');
    switch (CompareFiles(ui, platform, paths.store("BASE.TXT"), paths.store("CUR.TXT"), paths.store("T261220.chk"),
                         "261201", sj("追加 ="), sj("削除 ="))) {
        case CompareOutcome::NoChange: return 0;
        case CompareOutcome::Changed: return 1;
        default: return 2;
    }
}
