#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/bytes.h"
#include "platform/picture.h"

namespace torumek {

enum class ListId { List1, List2 };

enum class LabelId { Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label9 };

enum class ImageId { Image1, Image2, Image3 };

// Menu items whose check mark or enabled state a handler reads or sets.
enum class MenuId { GOSET, backicon, DIRSRECH, odateback };

// The drag icons of the window design. Each drop target carries one; Label3
// carries the default one that every drag starts with.
enum class DragIcon {
    Document,  // Label3: a hand holding a sheet (the default)
    Open,      // Image1: hands with 開く
    Trash,     // Image2: crumpled paper
    SetBase,   // Image3: hand with pen, 設定
    Copy,      // Label1: hand with pen, コピー
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kMagenta{128, 0, 128};  // work in progress, changes
inline constexpr Rgb kDarkBlue{0, 0, 128};   // a comparison without change
inline constexpr Rgb kLightGrey{192, 192, 192};

// Message box styles: 0 plain, 16 stop, 48 exclamation, 64 information;
// always one OK button.
enum class BoxStyle { Plain = 0, Stop = 16, Exclamation = 48, Information = 64 };

// What handlers may do with the window's controls. The Qt window implements
// it with widgets; HeadlessControls keeps the same state in plain members.
class Controls {
public:
    virtual ~Controls() = default;

    // Lists. Items are CP932 bytes and read back byte for byte.
    virtual void clear(ListId) = 0;
    virtual void addItem(ListId, const Bytes& text) = 0;
    // The same as addItem for each text, in one go (long files in List2).
    virtual void addItems(ListId, const std::vector<Bytes>& texts) = 0;
    virtual void removeItem(ListId, int index) = 0;
    virtual int count(ListId) const = 0;
    virtual Bytes item(ListId, int index) const = 0;
    // Selected item's text, "" when nothing is selected.
    virtual Bytes selectedText(ListId) const = 0;
    // Selected index, -1 when nothing is selected.
    virtual int selectedIndex(ListId) const = 0;
    virtual void setSelectedIndex(ListId, int index) = 0;
    virtual DragIcon listDragIcon(ListId) const = 0;
    virtual void setListDragIcon(ListId, DragIcon) = 0;
    // Begins dragging the list; the drop targets' events follow.
    virtual void startDrag(ListId) = 0;

    // Labels.
    virtual void setCaption(LabelId, const Bytes& text) = 0;
    virtual Bytes caption(LabelId) const = 0;
    virtual void setTextColor(LabelId, Rgb) = 0;
    virtual Rgb textColor(LabelId) const = 0;
    // The whole of a result that its label has no room for, with why and
    // what to do: shown on the label's tooltip and the window's status line.
    // A new caption clears it; set it after the caption.
    virtual void setCaptionDetail(LabelId, const Bytes& text) = 0;
    virtual Bytes captionDetail(LabelId) const = 0;

    // The drag icon a label or picture carries (fixed by the window design).
    virtual DragIcon dragIconOf(LabelId) const = 0;
    virtual DragIcon dragIconOf(ImageId) const = 0;

    // Image1's picture.
    virtual void setPicture(const Picture&) = 0;
    virtual void clearPicture() = 0;
    virtual bool hasPicture() const = 0;

    // The form.
    virtual void setFormEnabled(bool) = 0;
    virtual bool formEnabled() const = 0;
    virtual void minimize() = 0;
    virtual bool minimized() const = 0;

    // Menu items.
    virtual void setChecked(MenuId, bool) = 0;
    virtual bool checked(MenuId) const = 0;
    virtual void setMenuEnabled(MenuId, bool) = 0;
    virtual bool menuEnabled(MenuId) const = 0;

    // The pointer of the whole screen: busy (hourglass) or normal.
    virtual void setBusyPointer(bool busy) = 0;
    virtual bool busyPointer() const = 0;

    // A modal message box with one OK button; returns when it is closed.
    virtual void messageBox(const Bytes& text, BoxStyle style, const Bytes& title) = 0;

    // One turn of the window's message loop: handle pending events, then
    // block until new events arrive or `fd` becomes readable (fd < 0: events
    // only). Lets a wait keep the window repainting without a busy loop.
    virtual void processEventsOnce(int fd) = 0;

    // Lets the window repaint for about `time` while input waits in the queue
    // until the handler has ended: a wait that must not freeze the window.
    virtual void waitRepainting(std::chrono::milliseconds time) = 0;

    // Calls `then` once `fd` has become readable, from the window's loop and
    // when no handler runs, so a handler can react to a program it did not
    // wait for. `fd` must stay open until then. Controls without a loop of
    // their own never call it.
    virtual void whenReadable(int fd, std::function<void()> then) {
        (void)fd;
        (void)then;
    }
};

}  // namespace torumek
