#include "app/window/qt_controls.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QEventLoop>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/window/byte_list_model.h"
#include "app/window/byte_list_view.h"
#include "app/window/drag_mime.h"
#include "app/window/form1_design.h"
#include "app/window/qt_text.h"
#include "platform/cp932.h"

namespace torumek {

namespace {

QPixmap iconPixmap(DragIcon icon) { return QPixmap(uiText(dragIconPath(icon))); }

// A drag shows its icon as the pointer and nothing else: the platform draws
// a drag pixmap once and never again, so a pixmap could not take on a
// target's icon, and pixmap and pointer together would be two icons.
void showAsPointer(QDrag* drag, const QPixmap& icon) {
    for (Qt::DropAction action : {Qt::MoveAction, Qt::CopyAction, Qt::LinkAction}) drag->setDragCursor(icon, action);
}

QMessageBox::Icon boxIcon(BoxStyle style) {
    switch (style) {
        case BoxStyle::Plain: return QMessageBox::NoIcon;
        case BoxStyle::Stop: return QMessageBox::Critical;
        case BoxStyle::Exclamation: return QMessageBox::Warning;
        case BoxStyle::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// Qt shows an empty box beside a checkable item without its mark, so an
// item is checkable only while it carries the mark.
void setMark(QAction* action, bool on) {
    action->setCheckable(on);
    action->setChecked(on);
}

}  // namespace

QtControls::QtControls(FormWidgets widgets) : w_(std::move(widgets)) {
    // As created, each label shows its own (ASCII) name.
    for (const auto& [id, label] : w_.labels) captions_[id] = label->objectName().toLatin1().toStdString();
}

void QtControls::clear(ListId id) {
    ++changingSelection_;
    model(id)->clear();
    --changingSelection_;
}

void QtControls::addItem(ListId id, const Bytes& text) { model(id)->append(text); }

void QtControls::addItems(ListId id, const std::vector<Bytes>& texts) { model(id)->append(texts); }

void QtControls::removeItem(ListId id, int index) {
    if (index < 0 || index >= model(id)->size()) return;
    const int selected = selectedIndex(id);
    ++changingSelection_;
    model(id)->remove(index);
    // As a list box does: the selection goes with the removed item, and
    // the current row must not turn into a new selection.
    if (selected == index) view(id)->selectionModel()->clear();
    --changingSelection_;
}

int QtControls::count(ListId id) const { return model(id)->size(); }

Bytes QtControls::item(ListId id, int index) const {
    if (index < 0 || index >= model(id)->size()) return {};
    return model(id)->at(index);
}

Bytes QtControls::selectedText(ListId id) const { return item(id, selectedIndex(id)); }

int QtControls::selectedIndex(ListId id) const {
    const QModelIndexList rows = view(id)->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void QtControls::setSelectedIndex(ListId id, int index) {
    QItemSelectionModel* selection = view(id)->selectionModel();
    ++changingSelection_;
    if (index >= 0 && index < model(id)->size()) {
        selection->setCurrentIndex(model(id)->index(index), QItemSelectionModel::ClearAndSelect);
    } else {
        selection->clear();
    }
    --changingSelection_;
}

DragIcon QtControls::listDragIcon(ListId id) const { return listIcons_[static_cast<size_t>(id)]; }

void QtControls::setListDragIcon(ListId id, DragIcon icon) {
    listIcons_[static_cast<size_t>(id)] = icon;
    if (drag_ && dragSource_ == id) showAsPointer(drag_, iconPixmap(icon));
}

void QtControls::startDrag(ListId id) {
    auto* drag = new QDrag(view(id));
    drag->setMimeData(listMimeData(id));
    // The platform shows even an empty drag pixmap as a one-pixel window
    // beside the pointer; a hot spot far outside puts it off the screen.
    QPixmap nothing(1, 1);
    nothing.fill(Qt::transparent);
    drag->setPixmap(nothing);
    drag->setHotSpot(QPoint(-16000, -16000));
    const QPixmap pixmap = iconPixmap(listDragIcon(id));
    if (!pixmap.isNull()) showAsPointer(drag, pixmap);
    drag_ = drag;
    dragSource_ = id;
    drag->exec(Qt::MoveAction);
    drag_ = nullptr;
}

void QtControls::setCaption(LabelId id, const Bytes& text) {
    captions_[id] = text;
    QLabel* l = label(id);
    if (!details_[id].empty()) setCaptionDetail(id, Bytes());
    l->setText(displayText(text));
    if (w_.labelGrows.at(id)) {
        // Grows (or shrinks) to the right from its left edge.
        const QFontMetrics metrics = l->fontMetrics();
        l->resize(metrics.horizontalAdvance(l->text()), std::max(l->height(), metrics.height()));
    }
    showProgress();
}

Bytes QtControls::caption(LabelId id) const { return captions_.at(id); }

void QtControls::setCaptionDetail(LabelId id, const Bytes& text) {
    details_[id] = text;
    // Escaped into rich text, which wraps: nothing of a file's name or a
    // system's message is taken for markup.
    const QString shown = displayText(text);
    label(id)->setToolTip(shown.isEmpty() ? QString()
                                          : QStringLiteral("<qt>") + shown.toHtmlEscaped() + QStringLiteral("</qt>"));
    if (w_.statusLine) {
        w_.statusLine->setText(shown);
        // A status bar gives a wrapping label the height of one line: it
        // asks for its lines at the width it has.
        w_.statusLine->setMinimumHeight(shown.isEmpty() ? 0 : w_.statusLine->heightForWidth(w_.statusLine->width()));
    }
    showProgress();
}

Bytes QtControls::captionDetail(LabelId id) const {
    const auto it = details_.find(id);
    return it == details_.end() ? Bytes() : it->second;
}

void QtControls::setTextColor(LabelId id, Rgb c) {
    QLabel* l = label(id);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(c.r, c.g, c.b));
    l->setPalette(p);
}

Rgb QtControls::textColor(LabelId id) const {
    const QColor c = label(id)->palette().color(QPalette::WindowText);
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}

DragIcon QtControls::dragIconOf(LabelId id) const { return w_.labelDragIcons.at(id); }

DragIcon QtControls::dragIconOf(ImageId id) const { return w_.imageDragIcons[static_cast<size_t>(id)]; }

void QtControls::setPicture(const Picture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    const size_t expected = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    if (image.isNull() || picture.pixels.size() < expected) {
        clearPicture();
        return;
    }
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < picture.width; ++x) {
            row[x] =
                picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)];
        }
    }
    w_.images[static_cast<size_t>(ImageId::Image1)]->setPixmap(QPixmap::fromImage(image));
}

void QtControls::clearPicture() { w_.images[static_cast<size_t>(ImageId::Image1)]->clear(); }

bool QtControls::hasPicture() const { return !w_.images[static_cast<size_t>(ImageId::Image1)]->pixmap().isNull(); }

void QtControls::setFormEnabled(bool on) { w_.form->setEnabled(on); }
bool QtControls::formEnabled() const { return w_.form->isEnabled(); }
void QtControls::minimize() { w_.form->showMinimized(); }
bool QtControls::minimized() const { return w_.form->isMinimized(); }

void QtControls::setChecked(MenuId id, bool on) { setMark(w_.menus.at(id), on); }
bool QtControls::checked(MenuId id) const { return w_.menus.at(id)->isChecked(); }
void QtControls::setMenuEnabled(MenuId id, bool on) { w_.menus.at(id)->setEnabled(on); }
bool QtControls::menuEnabled(MenuId id) const { return w_.menus.at(id)->isEnabled(); }

void QtControls::setBusyPointer(bool busy) {
    if (busy == busyPointer()) return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    showProgress();
}

void QtControls::showProgress() {
    // A handler runs to its end on this thread. Where it reports progress the
    // window repaints (a status text, an uncovered part), but input waits in
    // the queue until the handler has returned, as it always has.
    if (!handlerRunning_ || !w_.form->isVisible()) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool QtControls::busyPointer() const {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

void QtControls::messageBox(const Bytes& text, BoxStyle style, const Bytes& title) {
    QMessageBox box(boxIcon(style), displayText(title), displayText(text), QMessageBox::Ok, w_.form);
    box.exec();
}

void QtControls::waitRepainting(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void QtControls::whenReadable(int fd, std::function<void()> then) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, w_.form);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, notifier, then = std::move(then)] {
        // Once: the descriptor stays readable, and `then` may close it.
        notifier->setEnabled(false);
        notifier->deleteLater();
        runWhenNoHandler(then);
    });
}

void QtControls::runWhenNoHandler(const std::function<void()>& then) {
    if (!handlerRunning_) {
        then();
        return;
    }
    // A handler that reports progress lets this loop run; its boxes come first.
    QTimer::singleShot(50, w_.form, [this, then] { runWhenNoHandler(then); });
}

void QtControls::processEventsOnce(int fd) {
    // The notifier only wakes the loop; the caller looks at the descriptor.
    std::unique_ptr<QSocketNotifier> notifier;
    if (fd >= 0) notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QEventLoop loop;
    loop.processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace torumek
