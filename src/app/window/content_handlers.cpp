/*
 * Refills List2 from the file selected in List1, clearing it first so that no old lines stay when
 * the new file yields none.
 */
#include "app/window/content_handlers.h"

#include "browser/content_view.h"
#include "platform/cp932.h"
#include "platform/cp932_text.h"

namespace torumek {

void List1_Click(Controls& ui, Platform& platform) {
    ui.clear(ListId::List2);
    ui.setCaption(LabelId::Label6, sj("簡易表示"));
    const Bytes name = ui.selectedText(ListId::List1);
    // An empty name fails this test and keeps the plain caption.
    if (beginsWith(name, "L")) ui.setCaption(LabelId::Label6, sj("簡易表示＆ドラッグ表示"));
    viewStoreFile(platform.fs, name, [&](const std::vector<Bytes>& lines) { ui.addItems(ListId::List2, lines); });
}

}  // namespace torumek
