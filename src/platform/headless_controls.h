#pragma once
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "platform/controls.h"

namespace torumek {

struct RecordedMessage {
    Bytes text;
    BoxStyle style;
    Bytes title;
    friend bool operator==(const RecordedMessage&, const RecordedMessage&) = default;
};

// The window's controls without a window: for the command line and tests.
// It starts in the window's design state (captions are the control names,
// result labels drawn in the background colour, menu items checked and
// enabled as created).
class HeadlessControls final : public Controls {
public:
    HeadlessControls();

    void clear(ListId) override;
    void addItem(ListId, const Bytes& text) override;
    void addItems(ListId, const std::vector<Bytes>& texts) override;
    void removeItem(ListId, int index) override;
    int count(ListId) const override;
    Bytes item(ListId, int index) const override;
    Bytes selectedText(ListId) const override;
    int selectedIndex(ListId) const override;
    void setSelectedIndex(ListId, int index) override;
    DragIcon listDragIcon(ListId) const override;
    void setListDragIcon(ListId, DragIcon) override;
    void startDrag(ListId) override;

    void setCaption(LabelId, const Bytes& text) override;
    Bytes caption(LabelId) const override;
    void setCaptionDetail(LabelId, const Bytes& text) override;
    Bytes captionDetail(LabelId) const override;
    void setTextColor(LabelId, Rgb) override;
    Rgb textColor(LabelId) const override;
    DragIcon dragIconOf(LabelId) const override;
    DragIcon dragIconOf(ImageId) const override;

    void setPicture(const Picture&) override;
    void clearPicture() override;
    bool hasPicture() const override;
    const Picture& picture() const { return picture_; }

    void setFormEnabled(bool) override;
    bool formEnabled() const override;
    void minimize() override;
    bool minimized() const override;

    void setChecked(MenuId, bool) override;
    bool checked(MenuId) const override;
    void setMenuEnabled(MenuId, bool) override;
    bool menuEnabled(MenuId) const override;

    void setBusyPointer(bool busy) override;
    bool busyPointer() const override;

    void messageBox(const Bytes& text, BoxStyle style, const Bytes& title) override;
    void processEventsOnce(int fd) override;
    void waitRepainting(std::chrono::milliseconds time) override;
    // Kept until runWhenReadable(): no loop runs here.
    void whenReadable(int fd, std::function<void()> then) override;

    // What tests look at.
    const std::vector<RecordedMessage>& messages() const { return messages_; }
    void clearMessages() { messages_.clear(); }
    // Lists a drag was started on, in order.
    const std::vector<ListId>& dragsStarted() const { return drags_; }
    // Called by processEventsOnce, so a test can act during a wait.
    std::function<void()> onProcessEvents;
    int processEventsCalls() const { return pumpCalls_; }
    // Called by waitRepainting before it sleeps.
    std::function<void()> onWaitRepainting;
    int waitRepaintingCalls() const { return waitCalls_; }
    // Waits up to `timeout` for the descriptor of the first call kept by
    // whenReadable(), then makes that call; false when it did not become
    // readable or none is kept.
    bool runWhenReadable(std::chrono::milliseconds timeout);
    std::size_t readableWatches() const { return watches_.size(); }

private:
    struct List {
        std::vector<Bytes> items;
        int selected = -1;
        DragIcon icon = DragIcon::Document;
    };
    struct Label {
        Bytes caption;
        Rgb color;
    };
    struct Menu {
        bool checked = true;
        bool enabled = true;
    };
    List& list(ListId id) { return lists_[static_cast<std::size_t>(id)]; }
    const List& list(ListId id) const { return lists_[static_cast<std::size_t>(id)]; }

    std::array<List, 2> lists_;
    std::map<LabelId, Label> labels_;
    std::map<LabelId, Bytes> details_;
    std::map<MenuId, Menu> menus_;
    Picture picture_;
    bool hasPicture_ = false;
    bool formEnabled_ = true;
    bool minimized_ = false;
    bool busy_ = false;
    std::vector<RecordedMessage> messages_;
    std::vector<ListId> drags_;
    int pumpCalls_ = 0;
    int waitCalls_ = 0;
    struct Watch {
        int fd;
        std::function<void()> then;
    };
    std::vector<Watch> watches_;
};

}  // namespace torumek
