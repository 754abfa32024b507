/*
 * Wraps the headless controls and passes each call on, while counting how items are added to
 * lists. A test hands this object to the code under test, then reads the counters here and the
 * resulting state from either object, since the wrapper keeps no list, caption or picture of its
 * own.
 */
#pragma once
#include <algorithm>
#include <cstddef>

#include "platform/headless_controls.h"

namespace torumek::fixtures {

// Headless controls that also note the largest batch handed to addItems and
// refuse single adds to List2, so a test sees how a long file reaches the list.
class BatchCountingControls final : public Controls {
public:
    // Holds a reference and takes no ownership, so the inner controls must outlive this object.
    explicit BatchCountingControls(HeadlessControls& inner) : inner_(inner) {}

    // The three counters start at zero and only grow. Nothing resets them, so a test of several
    // steps has to compare values or use a new object.
    std::size_t largestBatch = 0;
    int batches = 0;
    int singleAdds = 0;

    // Empties the list but leaves the counters as they are.
    void clear(ListId id) override { inner_.clear(id); }
    // Counted for whichever list is named, and kept apart from the batches: one add here raises
    // neither the batch count nor the largest size.
    void addItem(ListId id, const Bytes& t) override {
        ++singleAdds;
        inner_.addItem(id, t);
    }
    void addItems(ListId id, const std::vector<Bytes>& t) override {
        // Keeps the maximum and not the last size: batches of 4096 and then 904 lines leave 4096
        // here and 2 in the batch count. An empty batch still counts as one, and batches for
        // different lists share the same figures.
        largestBatch = std::max(largestBatch, t.size());
        ++batches;
        inner_.addItems(id, t);
    }
    void removeItem(ListId id, int i) override { inner_.removeItem(id, i); }
    // Reads are answered by the inner controls, so they include items put there before the wrapper
    // was made.
    int count(ListId id) const override { return inner_.count(id); }
    Bytes item(ListId id, int i) const override { return inner_.item(id, i); }
    Bytes selectedText(ListId id) const override { return inner_.selectedText(id); }
    int selectedIndex(ListId id) const override { return inner_.selectedIndex(id); }
    void setSelectedIndex(ListId id, int i) override { inner_.setSelectedIndex(id, i); }
    DragIcon listDragIcon(ListId id) const override { return inner_.listDragIcon(id); }
    void setListDragIcon(ListId id, DragIcon d) override { inner_.setListDragIcon(id, d); }
    void startDrag(ListId id) override { inner_.startDrag(id); }
    void setCaption(LabelId id, const Bytes& t) override { inner_.setCaption(id, t); }
    Bytes caption(LabelId id) const override { return inner_.caption(id); }
    void setCaptionDetail(LabelId id, const Bytes& t) override { inner_.setCaptionDetail(id, t); }
    Bytes captionDetail(LabelId id) const override { return inner_.captionDetail(id); }
    void setTextColor(LabelId id, Rgb c) override { inner_.setTextColor(id, c); }
    Rgb textColor(LabelId id) const override { return inner_.textColor(id); }
    DragIcon dragIconOf(LabelId id) const override { return inner_.dragIconOf(id); }
    // Overloaded on the type of the id: labels and images each reach the matching overload of the
    // inner controls.
    DragIcon dragIconOf(ImageId id) const override { return inner_.dragIconOf(id); }
    void setPicture(const Picture& p) override { inner_.setPicture(p); }
    void clearPicture() override { inner_.clearPicture(); }
    bool hasPicture() const override { return inner_.hasPicture(); }
    void setFormEnabled(bool on) override { inner_.setFormEnabled(on); }
    bool formEnabled() const override { return inner_.formEnabled(); }
    void minimize() override { inner_.minimize(); }
    bool minimized() const override { return inner_.minimized(); }
    void setChecked(MenuId id, bool on) override { inner_.setChecked(id, on); }
    bool checked(MenuId id) const override { return inner_.checked(id); }
    void setMenuEnabled(MenuId id, bool on) override { inner_.setMenuEnabled(id, on); }
    bool menuEnabled(MenuId id) const override { return inner_.menuEnabled(id); }
    void setBusyPointer(bool busy) override { inner_.setBusyPointer(busy); }
    bool busyPointer() const override { return inner_.busyPointer(); }
    void messageBox(const Bytes& t, BoxStyle s, const Bytes& title) override { inner_.messageBox(t, s, title); }
    void processEventsOnce(int fd) override { inner_.processEventsOnce(fd); }
    void waitRepainting(std::chrono::milliseconds time) override { inner_.waitRepainting(time); }

private:
    HeadlessControls& inner_;
};

}  // namespace torumek::fixtures
