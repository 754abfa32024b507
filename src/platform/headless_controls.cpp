/*
 * Holds a form's control state in memory, so that code written for a window can run without one
 * and its effects can be read back. Setters store values that the matching getters return, while
 * message boxes and drags are appended to logs and return at once. The two waiting calls count
 * themselves and run an optional hook before they wait. A callback given to whenReadable() stays
 * queued until runWhenReadable() finds its descriptor ready. Nothing here takes a lock.
 */
#include "platform/headless_controls.h"

#include <poll.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace torumek {

namespace {
constexpr Rgb kDesignBlue{0, 0, 192};
}

// The getters for labels and menus look up with at(), which throws for an id that has no entry, so
// an id has to be filled here or set before it is read. Lists need no filling: their defaults are
// empty and unselected.
HeadlessControls::HeadlessControls() {
    labels_[LabelId::Label1] = {"Label1", kDesignBlue};
    labels_[LabelId::Label5] = {"Label5", kDesignBlue};
    labels_[LabelId::Label6] = {"Label6", kDesignBlue};
    labels_[LabelId::Label7] = {"Label7", kDesignBlue};
    labels_[LabelId::Label2] = {"Label2", kLightGrey};
    labels_[LabelId::Label3] = {"Label3", kLightGrey};
    labels_[LabelId::Label4] = {"Label4", kLightGrey};
    labels_[LabelId::Label9] = {"Label9", kLightGrey};
    for (MenuId m : {MenuId::GOSET, MenuId::backicon, MenuId::DIRSRECH}) menus_[m] = {true, true};
    menus_[MenuId::odateback] = {false, true};
}

void HeadlessControls::clear(ListId id) {
    list(id).items.clear();
    // -1 stands for no selection. The list's drag icon is kept.
    list(id).selected = -1;
}

void HeadlessControls::addItem(ListId id, const Bytes& text) { list(id).items.push_back(text); }

void HeadlessControls::addItems(ListId id, const std::vector<Bytes>& texts) {
    auto& items = list(id).items;
    items.insert(items.end(), texts.begin(), texts.end());
}

// Items behind the removed one move up, and a selection there moves with them: with index 3
// selected, removing index 1 leaves 2 selected, which is the same text. An index out of range
// changes nothing.
void HeadlessControls::removeItem(ListId id, int index) {
    List& l = list(id);
    if (index < 0 || index >= static_cast<int>(l.items.size())) return;
    l.items.erase(l.items.begin() + index);
    // As a list box does: the selection goes with the removed item.
    if (l.selected == index)
        l.selected = -1;
    else if (l.selected > index)
        --l.selected;
}

int HeadlessControls::count(ListId id) const { return static_cast<int>(list(id).items.size()); }

Bytes HeadlessControls::item(ListId id, int index) const {
    const List& l = list(id);
    if (index < 0 || index >= static_cast<int>(l.items.size())) return {};
    return l.items[static_cast<size_t>(index)];
}

// With no selection this asks item() for index -1, which gives empty bytes.
Bytes HeadlessControls::selectedText(ListId id) const { return item(id, list(id).selected); }

int HeadlessControls::selectedIndex(ListId id) const { return list(id).selected; }

// An index out of range clears the selection: in a list of three items, 3 gives -1.
void HeadlessControls::setSelectedIndex(ListId id, int index) {
    List& l = list(id);
    l.selected = (index >= 0 && index < static_cast<int>(l.items.size())) ? index : -1;
}

DragIcon HeadlessControls::listDragIcon(ListId id) const { return list(id).icon; }
void HeadlessControls::setListDragIcon(ListId id, DragIcon icon) { list(id).icon = icon; }
void HeadlessControls::startDrag(ListId id) { drags_.push_back(id); }

// A detail belongs to the caption it was set for, so a new caption drops it; callers set the
// caption first and the detail after it.
void HeadlessControls::setCaption(LabelId id, const Bytes& text) {
    labels_[id].caption = text;
    details_.erase(id);
}
Bytes HeadlessControls::caption(LabelId id) const { return labels_.at(id).caption; }
void HeadlessControls::setCaptionDetail(LabelId id, const Bytes& text) { details_[id] = text; }
Bytes HeadlessControls::captionDetail(LabelId id) const {
    const auto it = details_.find(id);
    return it == details_.end() ? Bytes() : it->second;
}
void HeadlessControls::setTextColor(LabelId id, Rgb c) { labels_[id].color = c; }
Rgb HeadlessControls::textColor(LabelId id) const { return labels_.at(id).color; }

DragIcon HeadlessControls::dragIconOf(LabelId id) const {
    if (id == LabelId::Label1) return DragIcon::Copy;
    return DragIcon::Document;
}

DragIcon HeadlessControls::dragIconOf(ImageId id) const {
    switch (id) {
        case ImageId::Image1: return DragIcon::Open;
        case ImageId::Image2: return DragIcon::Trash;
        case ImageId::Image3: return DragIcon::SetBase;
    }
    return DragIcon::Document;
}

void HeadlessControls::setPicture(const Picture& p) {
    picture_ = p;
    hasPicture_ = true;
}

void HeadlessControls::clearPicture() {
    picture_ = {};
    hasPicture_ = false;
}

bool HeadlessControls::hasPicture() const { return hasPicture_; }

void HeadlessControls::setFormEnabled(bool on) { formEnabled_ = on; }
bool HeadlessControls::formEnabled() const { return formEnabled_; }
void HeadlessControls::minimize() { minimized_ = true; }
bool HeadlessControls::minimized() const { return minimized_; }

void HeadlessControls::setChecked(MenuId id, bool on) { menus_[id].checked = on; }
bool HeadlessControls::checked(MenuId id) const { return menus_.at(id).checked; }
void HeadlessControls::setMenuEnabled(MenuId id, bool on) { menus_[id].enabled = on; }
bool HeadlessControls::menuEnabled(MenuId id) const { return menus_.at(id).enabled; }

void HeadlessControls::setBusyPointer(bool busy) { busy_ = busy; }
bool HeadlessControls::busyPointer() const { return busy_; }

void HeadlessControls::messageBox(const Bytes& text, BoxStyle style, const Bytes& title) {
    messages_.push_back({text, style, title});
}

void HeadlessControls::waitRepainting(std::chrono::milliseconds time) {
    ++waitCalls_;
    if (onWaitRepainting) onWaitRepainting();
    std::this_thread::sleep_for(time);
}

// A negative `fd` means there is nothing to wait for, and the call returns right after the hook.
// Otherwise it waits at most 100 ms and drops poll()'s result, so the caller learns nothing here
// about whether the descriptor is readable.
void HeadlessControls::processEventsOnce(int fd) {
    ++pumpCalls_;
    if (onProcessEvents) onProcessEvents();
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        (void)::poll(&p, 1, 100);
    }
}

void HeadlessControls::whenReadable(int fd, std::function<void()> then) { watches_.push_back({fd, std::move(then)}); }

bool HeadlessControls::runWhenReadable(std::chrono::milliseconds timeout) {
    if (watches_.empty()) return false;
    pollfd p{watches_.front().fd, POLLIN, 0};
    int r = -1;
    do r = ::poll(&p, 1, static_cast<int>(timeout.count()));
    while (r < 0 && errno == EINTR);
    // After a timeout or an error the watch stays queued for a later call. A hang-up also makes
    // poll() return more than 0, so the callback runs then too.
    if (r <= 0) return false;
    // The callback is moved out and its entry erased before it runs, because it may call
    // whenReadable() again: growing `watches_` could otherwise destroy the function while it is
    // running.
    const std::function<void()> then = std::move(watches_.front().then);
    watches_.erase(watches_.begin());
    then();
    return true;
}

}  // namespace torumek
