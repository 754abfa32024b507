#include "browser/content_view.h"

#include <cstddef>
#include <vector>

#include "browser/dropped_file.h"
#include "platform/cp932.h"
#include "platform/cp932_text.h"
#include "store/store_paths.h"

namespace torumek {

namespace {
// Lines go to the list in batches: a file of half a million lines loads in
// a few list inserts, and no more than one batch is held beside the list.
constexpr std::size_t kBatchLines = 4096;
}  // namespace

void List1_Click(Controls& ui, Platform& platform) {
    ui.clear(ListId::List2);
    ui.setCaption(LabelId::Label6, sj("簡易表示"));
    const Bytes name = ui.selectedText(ListId::List1);
    if (beginsWith(name, "L")) ui.setCaption(LabelId::Label6, sj("簡易表示＆ドラッグ表示"));
    if (name.empty() || !isPlainFileName(name)) return;

    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    auto reader = platform.fs.openRead(paths.store(name));
    if (!reader) return;

    std::vector<Bytes> batch;
    batch.reserve(kBatchLines);
    Bytes line;
    while (reader->next(line)) {
        batch.push_back(std::move(line));
        line.clear();
        if (batch.size() == kBatchLines) {
            ui.addItems(ListId::List2, batch);
            batch.clear();
        }
    }
    // A read error keeps the lines read before it.
    if (!batch.empty()) ui.addItems(ListId::List2, batch);
}

}  // namespace torumek
