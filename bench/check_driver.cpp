// `--root DIR --check [--no-dirs]` without the window: the change check on
// that drive, then the non-empty texts of Label4, Label3, Label2 and Label9.
// Stands in for the full program on builds that do not have it.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/headless_controls.h"
#include "platform/host_file_system.h"
#include "platform/programs.h"
#include "watch/change_check.h"

namespace {

class NoPrograms final : public torumek::Programs {
public:
    std::optional<torumek::ProcessHandle> start(const torumek::CommandLine&, int) override { return std::nullopt; }
    int moduleUsage(torumek::ProcessHandle) override { return 0; }
    int exitDescriptor(torumek::ProcessHandle) override { return -1; }
};

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    bool check = false;
    bool noDirs = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc)
            root = argv[++i];
        else if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else if (std::strcmp(argv[i], "--no-dirs") == 0)
            noDirs = true;
        else
            check = false, i = argc;
    }
    if (!check || root.empty()) {
        std::fprintf(stderr, "usage: torumek_check --root DIR --check [--no-dirs]\n");
        return 2;
    }
    using namespace torumek;
    HostFileSystem fs(driveTableForRoot(std::filesystem::absolute(root).lexically_normal().string()));
    SystemClock clock;
    NoPrograms programs;
    Platform platform{fs, clock, programs};
    HeadlessControls ui;
    ChangeCheck(ui, platform, noDirs ? 2 : 1);
    for (LabelId label : {LabelId::Label4, LabelId::Label3, LabelId::Label2, LabelId::Label9}) {
        const Bytes text = ui.caption(label);
        if (!text.empty()) std::printf("%s\n", cp932ToUtf8Lossy(text).c_str());
    }
    return 0;
}
