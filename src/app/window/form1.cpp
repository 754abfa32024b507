/*
 * Builds the main window from its design tables and routes what the user does to the handlers in
 * bindings_. The constructor collects the widgets in a FormWidgets, hands them to QtControls, and
 * handlers then work on the window through controls_. Buttons, menu entries, list clicks and the
 * first show and activation all go through raise(), which runs one handler at a time and queues
 * events that arrive meanwhile. Drag notices go to bindings_ directly, and the changes view and
 * the recorder have their own entry points, which do nothing while a handler runs.
 */
#include "app/window/form1.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "app/shell/change_rows.h"
#include "app/shell/control_escapes.h"
#include "app/shell/undo_file_summary.h"
#include "app/window/byte_list_model.h"
#include "app/window/byte_list_view.h"
#include "app/window/changes_window.h"
#include "app/window/client_area.h"
#include "app/window/drop_label.h"
#include "app/window/fonts.h"
#include "app/window/form1_design.h"
#include "app/window/install_recorder.h"
#include "app/window/put_back_button.h"
#include "app/window/qt_text.h"
#include "app/window/window_resources.h"

namespace torumek {

namespace {

QRect pixelRect(const TwipRect& r) { return QRect(pixels(r.left), pixels(r.top), pixels(r.width), pixels(r.height)); }

QColor color(Rgb c) { return QColor(c.r, c.g, c.b); }

// Changes one role in a copy of the widget's palette, so its other colours stay as they were.
void setPaletteColor(QWidget* w, QPalette::ColorRole role, Rgb c) {
    QPalette p = w->palette();
    p.setColor(role, color(c));
    w->setPalette(p);
}

// Turns a button name into its event by number: "Command7" gives 7, hence Command1_Click + 6. The
// name must be "Command" and a number, or std::stoi throws; the assertion holds the first and
// tenth events nine apart, as the sum requires.
FormEvent buttonEvent(const std::string& name) {
    static_assert(static_cast<int>(FormEvent::Command10_Click) - static_cast<int>(FormEvent::Command1_Click) == 9);
    const int number = std::stoi(name.substr(std::string("Command").size()));
    return static_cast<FormEvent>(static_cast<int>(FormEvent::Command1_Click) + number - 1);
}

struct MenuEvent {
    std::string_view menu;
    FormEvent event;
};

// Menu entries with an event of their own, matched by name in buildMenus().
const MenuEvent kMenuEvents[] = {
    {"Datefile", FormEvent::Datefile_Click},   {"CREGCHK", FormEvent::CREGCHK_Click},
    {"GOSET", FormEvent::GOSET_Click},         {"backicon", FormEvent::backicon_Click},
    {"DIRSRECH", FormEvent::DIRSRECH_Click},   {"ONEWDATE", FormEvent::ONEWDATE_Click},
    {"odateback", FormEvent::odateback_Click}, {"VER", FormEvent::VER_Click},
    {"HELP", FormEvent::HELP_Click},
};

struct Forward {
    std::string_view menu;
    std::string_view button;
};

// Menu entries that stand for a button: FSYSBACK, for one, ends in clickButton("Command2") and so
// raises the same event as the button does.
const Forward kForwards[] = {
    {"FSYSBACK", "Command2"}, {"FWININIBACK", "Command1"}, {"FFILELIST", "Command3"}, {"FAUTOBACK", "Command8"},
    {"FCONBACK", "Command9"}, {"CSYSCHK", "Command5"},     {"CWINCHK", "Command4"},   {"CFILECHK", "Command6"},
};

struct MenuHandle {
    std::string_view name;
    MenuId id;
};

// The entries whose actions are handed to QtControls under a MenuId.
const MenuHandle kMenuHandles[] = {
    {"GOSET", MenuId::GOSET},
    {"backicon", MenuId::backicon},
    {"DIRSRECH", MenuId::DIRSRECH},
    {"odateback", MenuId::odateback},
};

DropTarget dropTargetOf(ImageId id) {
    switch (id) {
        case ImageId::Image1: return DropTarget::Image1;
        case ImageId::Image2: return DropTarget::Image2;
        case ImageId::Image3: return DropTarget::Image3;
    }
    // Needed only to give every path a value; the switch covers the three images and has no
    // default, so a compiler can warn of a new one left out.
    return DropTarget::Image1;
}

}  // namespace

Form1::Form1(Platform& platform, BindingTable bindings, QWidget* parent)
    : QMainWindow(parent), platform_(platform), bindings_(std::move(bindings)) {
    // Comes first because the window icon below and the pictures in buildControls() are loaded by
    // path.
    registerWindowResources();
    const FormDesign design = formDesign();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(uiText(design.caption));
    setWindowIcon(QIcon(uiText(design.iconPath)));

    auto* client = new ClientArea(this);
    client->setObjectName(QStringLiteral("Form1Client"));
    client->setFixedSize(design.clientWidth, design.clientHeight);
    client->setAutoFillBackground(true);
    setPaletteColor(client, QPalette::Window, design.background);
    client->setFont(designFont(FontFace::Mincho, design.points));
    setCentralWidget(client);

    // Gathers the widget pointers while the window is built and is moved into QtControls
    // afterwards, so anything to be reached through controls_ must be entered before that. Until
    // then controls_ is empty, and the callbacks connected in the build functions use it only once
    // they are called.
    FormWidgets widgets;
    widgets.form = this;
    buildControls(client, widgets);
    buildMenus(widgets);
    // Below the client area, on a Wine prefix only: the whole of what
    // Label9 has no room for, the registry's result with why and what to do.
    if (platform_.fs.winePrefixDrive()) {
        auto* line = new QLabel(this);
        line->setObjectName(QStringLiteral("StatusLine"));
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        statusBar()->setSizeGripEnabled(false);
        statusBar()->addWidget(line, 1);
        widgets.statusLine = line;
    }
    controls_ = std::make_unique<QtControls>(std::move(widgets));
    // The recorder is made on a Wine prefix only, and RUNTRACE tests the pointer before using it.
    // For drive 'c' the path looked up is "c:\"; without a host path the recorder gets an empty
    // string.
    if (const std::optional<char> drive = platform_.fs.winePrefixDrive()) {
        const std::optional<HostPath> root = platform_.fs.hostPath(Bytes(1, *drive) + ":\\");
        recorder_ = new InstallRecorder(
            this, *controls_, root ? root->str() : std::string(),
            {[this] { return controls_->handlerRunning(); }, [this] { raise(FormEvent::Command6_Click); },
             [this](const Bytes& name) { openChangesView(name); }});
    }

    // The window takes its size from its contents, the fixed client area with the menu bar and any
    // status line, and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(pixels(design.rect.left), pixels(design.rect.top));
    buttons_.at("Command1")->setFocus();
}

Form1::~Form1() = default;

void Form1::buildControls(QWidget* client, FormWidgets& widgets) {
    // Lines first, so that every control lies above the frames.
    for (const LineDesign& l : lineDesigns()) {
        auto* line = new QWidget(client);
        line->setObjectName(uiText(l.name));
        // Both end points belong to the line, hence the + 1: with x1 = x2 = 10 it is one pixel
        // wide rather than none, and from 10 to 50 it is 41.
        const int x1 = pixels(l.x1), y1 = pixels(l.y1), x2 = pixels(l.x2), y2 = pixels(l.y2);
        line->setGeometry(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
        line->setAutoFillBackground(true);
        setPaletteColor(line, QPalette::Window, l.color);
        // A click on a line goes through to what lies beneath it.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    for (const LabelDesign& d : labelDesigns()) {
        QLabel* label = nullptr;
        // Label1 is the one label that takes drops, so it alone is a DropLabel; the settings below
        // are the same for both kinds.
        if (d.id == LabelId::Label1) {
            auto* target = new DropLabel(DropTarget::Label1, client);
            target->onEnter = [this](DropTarget t) { bindings_.enter(t, *controls_); };
            target->onLeave = [this](DropTarget t) { bindings_.leave(t, *controls_); };
            // A drop carries its target and source list, which a FormEvent does not, so it is
            // passed straight to bindings_ instead of through raise().
            target->onDrop = [this](DropTarget t, ListId source) { bindings_.drop(t, *controls_, platform_, source); };
            label = target;
        } else {
            label = new QLabel(client);
        }
        label->setObjectName(uiText(d.name));
        // Each label shows its own name until something sets a caption.
        label->setText(uiText(d.name));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFont(designFont(d.face, d.points));
        label->setGeometry(pixelRect(d.rect));
        setPaletteColor(label, QPalette::WindowText, d.text);
        widgets.labels[d.id] = label;
        widgets.labelGrows[d.id] = d.grows;
        widgets.labelDragIcons[d.id] = d.dragIcon;
    }

    for (const ImageDesign& d : imageDesigns()) {
        auto* image = new DropLabel(dropTargetOf(d.id), client);
        image->onEnter = [this](DropTarget t) { bindings_.enter(t, *controls_); };
        image->onLeave = [this](DropTarget t) { bindings_.leave(t, *controls_); };
        image->onDrop = [this](DropTarget t, ListId source) { bindings_.drop(t, *controls_, platform_, source); };
        image->setObjectName(uiText(d.name));
        image->setGeometry(pixelRect(d.rect));
        image->setScaledContents(d.stretched);
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (d.bordered) {
            image->setFrameStyle(QFrame::Box | QFrame::Plain);
            image->setLineWidth(1);
            setPaletteColor(image, QPalette::WindowText, Rgb{0, 0, 0});
        }
        // A picture that is not compiled in leaves the control empty.
        if (!d.picturePath.empty()) image->setPixmap(QPixmap(uiText(d.picturePath)));
        // The id's number is the index here, as it is for the lists below, so the enum values must
        // fit the size of these containers.
        widgets.images[static_cast<size_t>(d.id)] = image;
        widgets.imageDragIcons[static_cast<size_t>(d.id)] = d.dragIcon;
    }

    for (const ListDesign& d : listDesigns()) {
        auto* view = new ByteListView(client);
        auto* model = new ByteListModel(view);
        // The model must be set before the selection signal is connected below: the view has a
        // selection model only once it has a model, and setting another would replace it.
        view->setModel(model);
        view->setObjectName(uiText(d.name));
        view->setGeometry(pixelRect(d.rect));
        view->fitWholeRows(pixels(d.rect.height));
        QPalette p = view->palette();
        p.setColor(QPalette::Base, color(d.background));
        p.setColor(QPalette::Text, color(d.text));
        view->setPalette(p);
        const FormEvent pressEvent = d.id == ListId::List1 ? FormEvent::List1_MouseDown : FormEvent::List2_MouseDown;
        view->onMouseDown = [this, pressEvent] { raise(pressEvent); };
        if (d.id == ListId::List1) {
            // Only List1 reports selection changes. Those made while changingSelection() holds are
            // passed over, so that they do not run List1_Click.
            connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
                if (!controls_->changingSelection()) raise(FormEvent::List1_Click);
            });
            // Without a Wine prefix a double click has no callback to run.
            if (platform_.fs.winePrefixDrive()) view->onDoubleClick = [this] { openChangesView(); };
        }
        widgets.lists[static_cast<size_t>(d.id)] = view;
        widgets.models[static_cast<size_t>(d.id)] = model;
    }

    for (const ButtonDesign& d : buttonDesigns()) {
        auto* button = new QPushButton(uiText(d.caption), client);
        const std::string name(d.name);
        button->setObjectName(uiText(d.name));
        button->setGeometry(pixelRect(d.rect));
        // Keeps a focused button from acting as the default one, a part that is given to Command6
        // alone below.
        button->setAutoDefault(false);
        // The name is captured by value because it is local to this pass of the loop, while clicks
        // come much later.
        connect(button, &QPushButton::clicked, this, [this, name] { clickButton(name); });
        buttons_[name] = button;
    }
    // Enter clicks Command6 wherever the focus is (see keyPressEvent).
    buttons_.at("Command6")->setDefault(true);

    // The order is chained pair by pair: for A, B, C it sets A to B, then B to C. This has to
    // follow the creation of all controls, since each name is looked up among the client's
    // children and the result is used without a test for null.
    QWidget* previous = nullptr;
    for (std::string_view name : tabOrder()) {
        auto* w = client->findChild<QWidget*>(uiText(name));
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void Form1::buildMenus(FormWidgets& widgets) {
    // Submenus made so far, by name. at() throws for a missing name, so menuDesigns() must list a
    // parent before its entries, and a top-level menu must have at least one entry.
    std::map<std::string, QMenu*> menus;
    const std::vector<MenuDesign> designs = menuDesigns();
    for (const MenuDesign& d : designs) {
        const std::string name(d.name);
        // Nothing in the design marks a submenu: an entry becomes one when another entry names it
        // as parent, and is a plain action otherwise.
        const bool hasItems =
            std::any_of(designs.begin(), designs.end(), [&](const MenuDesign& m) { return m.parent == d.name; });
        QAction* action = nullptr;
        if (hasItems) {
            QMenu* menu = d.parent.empty() ? menuBar()->addMenu(uiText(d.caption))
                                           : menus.at(std::string(d.parent))->addMenu(uiText(d.caption));
            menu->setObjectName(uiText(d.name));
            menus[name] = menu;
            action = menu->menuAction();
        } else {
            action = menus.at(std::string(d.parent))->addAction(uiText(d.caption));
        }
        action->setObjectName(uiText(d.name));
        // One flag serves both calls, so an entry can carry a mark only if the design has it
        // marked from the start.
        action->setCheckable(d.checked);
        action->setChecked(d.checked);
        // The action is hidden, not left out, so its handle in widgets.menus and its connections
        // exist on other drives too.
        if (d.winePrefixOnly && !platform_.fs.winePrefixDrive()) action->setVisible(false);
        for (const MenuHandle& h : kMenuHandles) {
            if (h.name == d.name) widgets.menus[h.id] = action;
        }
        for (const MenuEvent& e : kMenuEvents) {
            if (e.menu != d.name) continue;
            const FormEvent event = e.event;
            connect(action, &QAction::triggered, this, [this, action, event] {
                // Qt toggles a checkable item by itself; the handler sets the mark.
                if (action->isCheckable()) action->setChecked(true);
                raise(event);
            });
        }
        // This entry and RUNTRACE have no FormEvent. They test handlerRunning() themselves, so a
        // click during a handler is dropped, where raise() would have kept it for later.
        if (d.name == "CHGVIEW") connect(action, &QAction::triggered, this, [this] { openChangesView(); });
        if (d.name == "RUNTRACE")
            connect(action, &QAction::triggered, this, [this] {
                if (recorder_ && !controls_->handlerRunning()) recorder_->chooseAndRun();
            });
        for (const Forward& f : kForwards) {
            if (f.menu != d.name) continue;
            const std::string button(f.button);
            connect(action, &QAction::triggered, this, [this, button] { clickButton(button); });
        }
    }
}

// The one gate for events that run a handler. An event arriving while a handler runs is neither
// nested nor lost: it waits in deferred_ and is raised again afterwards.
void Form1::raise(FormEvent event) {
    // The window repaints while a handler reports progress; a timer that
    // fires meanwhile (the first activation) waits for the handler to end.
    if (controls_->handlerRunning()) {
        deferred_.push_back(event);
        return;
    }
    controls_->setHandlerRunning(true);
    bindings_.run(event, *controls_, platform_);
    controls_->setHandlerRunning(false);
    // The queue is emptied before anything in it is raised again, each from its own zero timer and
    // in order of arrival. If A and B waited and B's timer fires while A is still running, B goes
    // back into deferred_ and follows once A has ended.
    for (FormEvent later : std::exchange(deferred_, {})) QTimer::singleShot(0, this, [this, later] { raise(later); });
}

void Form1::clickButton(const std::string& name) { raise(buttonEvent(name)); }

// Takes the name from List1's selection. It does nothing during a handler, since this is called
// directly by the menu entry and the double click.
void Form1::openChangesView() {
    if (controls_->handlerRunning()) return;
    openChangesView(controls_->selectedText(ListId::List1));
}

void Form1::openChangesView(const Bytes& name) {
    // The file chosen in List1, as a user would have chosen it.
    for (int i = 0; i < controls_->count(ListId::List1); ++i)
        if (controls_->item(ListId::List1, i) == name && controls_->selectedIndex(ListId::List1) != i)
            controls_->setSelectedIndex(ListId::List1, i);
    ChangeFile file = readChangeFile(platform_.fs, name);
    const QString caption = uiText("torumek");
    // An unsuitable selection gets a mere notice and a file that would not open gets a warning; a
    // file read only in part is still shown, with a note that says so.
    if (file.kind == ChangeFileKind::None) {
        QMessageBox::information(this, caption, uiText("チェックファイルかトレースファイルを選んでください。"));
        return;
    }
    if (!file.opened) {
        QMessageBox::warning(this, caption, displayText(name) + uiText(" を開けませんでした。"));
        return;
    }
    // The rows are moved out of `file`, but its heading and whole flag are still read below. As
    // this window is the parent, the view is destroyed with it at the latest.
    auto* view = new ChangesWindow(displayText(name), std::move(file.rows), this);
    // The note's lines in order: the file's heading, the hint that reading stopped early, then the
    // undo file's summary. With none of them the note is empty.
    QStringList notes;
    for (const std::string& line : file.heading) notes << uiText(escapeControlCharacters(line));
    if (!file.whole) notes << uiText("ファイルを最後まで読めませんでした。読めた所までの変更です。");
    // The undo file's name is used without a test, counting on undoFileNameFor() to give one
    // whenever a summary could be read.
    if (const std::optional<UndoFileSummary> undo = readUndoFileSummary(platform_.fs, name))
        notes << uiText(undoSummaryText(*undoFileNameFor(name), *undo));
    view->setNote(notes.join(QLatin1Char('\n')));
    if (platform_.fs.winePrefixDrive()) addPutBackButton(*view, *controls_, platform_, name);
    view->show();
}

void Form1::showEvent(QShowEvent* event) {
    // A window can be shown many times, but Form1_Load is raised at the first show only, before
    // the window appears. The flag is set first, so a further show event during loading does not
    // raise it again.
    if (!loaded_) {
        loaded_ = true;
        raise(FormEvent::Form1_Load);
    }
    QMainWindow::showEvent(event);
}

void Form1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // This event comes on losing the activation as well as on gaining it, hence the
    // isActiveWindow() test; activated_ limits the start-up event to the first gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        // After the activation itself has been handled, so the window is
        // drawn before a long start-up check runs.
        QTimer::singleShot(0, this, [this] { raise(FormEvent::Form1_Activate); });
    }
}

void Form1::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A focused button takes Enter itself; otherwise the default button.
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        // Only a focused button of this window counts; with the focus on a list, or on a button in
        // another window, Command6 is clicked.
        QPushButton* button = focused && focused->window() == this ? focused : buttons_.at("Command6");
        // click() emits the button's signal, so Enter takes the same way through clickButton() and
        // raise() as the mouse does.
        button->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

}  // namespace torumek
