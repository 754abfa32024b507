#pragma once
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/headless_controls.h"

namespace torumek::fixtures {

// Fills a list and selects one item (-1: none), as the user would have.
inline void fillList(HeadlessControls& ui, ListId id, const std::vector<Bytes>& items, int selected) {
    ui.clear(id);
    ui.addItems(id, items);
    ui.setSelectedIndex(id, selected);
}

inline std::vector<Bytes> items(const HeadlessControls& ui, ListId id) {
    std::vector<Bytes> out;
    out.reserve(static_cast<std::size_t>(ui.count(id)));
    for (int i = 0; i < ui.count(id); ++i) out.push_back(ui.item(id, i));
    return out;
}

// A check-file line as the directory comparison writes it: tag, name, date.
inline Bytes checkLine(const char* tag, const std::string& name) {
    return sj(tag) + name + "          2026/12/01 10:00:00";
}

}  // namespace torumek::fixtures
