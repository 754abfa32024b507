#pragma once
#include <QPointer>
#include <array>
#include <map>

#include "platform/controls.h"

class QAction;
class QDrag;
class QLabel;
class QWidget;

namespace torumek {

class ByteListModel;
class ByteListView;

// The widgets that handlers reach, as Form1 builds them.
struct FormWidgets {
    QWidget* form = nullptr;
    std::array<ByteListView*, 2> lists{};
    std::array<ByteListModel*, 2> models{};
    std::map<LabelId, QLabel*> labels;
    std::map<LabelId, bool> labelGrows;
    std::map<LabelId, DragIcon> labelDragIcons;
    std::array<QLabel*, 3> images{};
    std::array<DragIcon, 3> imageDragIcons{};
    std::map<MenuId, QAction*> menus;
    // Where a label's detail shows whole; none off a Wine prefix.
    QLabel* statusLine = nullptr;
};

// The controls interface over Form1's real widgets.
class QtControls final : public Controls {
public:
    explicit QtControls(FormWidgets widgets);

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
    void whenReadable(int fd, std::function<void()> then) override;

    // While a handler runs, the window repaints where it reports progress.
    void setHandlerRunning(bool on) { handlerRunning_ = on; }
    bool handlerRunning() const { return handlerRunning_; }

    // True while a selection change comes from a handler, not the user.
    bool changingSelection() const { return changingSelection_ > 0; }

private:
    ByteListView* view(ListId id) const { return w_.lists[static_cast<size_t>(id)]; }
    ByteListModel* model(ListId id) const { return w_.models[static_cast<size_t>(id)]; }
    QLabel* label(LabelId id) const { return w_.labels.at(id); }
    void showProgress();
    // `then` at once, or once the running handler has ended.
    void runWhenNoHandler(const std::function<void()>& then);

    FormWidgets w_;
    std::array<DragIcon, 2> listIcons_{DragIcon::Document, DragIcon::Document};
    // The drag under way, so a target's feedback can change what it shows.
    QPointer<QDrag> drag_;
    ListId dragSource_ = ListId::List1;
    // Handlers store exact CP932 bytes; the label shows them converted.
    std::map<LabelId, Bytes> captions_;
    std::map<LabelId, Bytes> details_;
    int changingSelection_ = 0;
    bool handlerRunning_ = false;
};

}  // namespace torumek
