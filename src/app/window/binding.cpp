/*
 * Maps the window's events, drops and drag feedback to the functions that serve them, and looks
 * them up when one is reported. plainBindings fills the table with bare handlers; standardBindings
 * then wraps some rows so that they run inside withStoreLock, and replaces others with rows that
 * lock part of the work or choose by source. The order matters there, since later rows capture
 * what earlier steps left in the table.
 */
#include "app/window/binding.h"

#include "app/window/check_labels.h"
#include "app/window/content_handlers.h"
#include "app/window/drag_handlers.h"
#include "app/window/drop_handlers.h"
#include "app/window/form_handlers.h"
#include "app/window/launchers.h"
#include "app/window/list_handlers.h"
#include "app/window/startup_handlers.h"
#include "app/window/store_wait.h"
#include "backup/startup_backups.h"
#include "watch/change_check.h"

namespace torumek {

void BindingTable::run(FormEvent event, Controls& ui, Platform& platform) const {
    // find() rather than operator[], which would insert a row and cannot be called on a const
    // table. A row holding an empty function counts as no row.
    auto it = handlers.find(event);
    if (it != handlers.end() && it->second) it->second(ui, platform);
}

void BindingTable::drop(DropTarget target, Controls& ui, Platform& platform, ListId source) const {
    auto it = drops.find(target);
    if (it != drops.end() && it->second) it->second(ui, platform, source);
}

// The hook takes its arguments in the other order, and may be unset.
void BindingTable::enter(DropTarget target, Controls& ui) const {
    if (dragEnter) dragEnter(ui, target);
}

void BindingTable::leave(DropTarget target, Controls& ui) const {
    if (dragLeave) dragLeave(ui, target);
}

namespace {

// Declared ahead because standardBindings calls it before its definition.
BindingTable plainBindings();

// The handlers that write the store run holding its lock.
Handler holdingStore(Handler handler) {
    // The outer lambda owns a copy of the handler, so the wrapper does not depend on the row it
    // was taken from. The inner one borrows handler, ui and platform by reference and must
    // therefore run before withStoreLock returns.
    return [handler](Controls& ui, Platform& platform) { withStoreLock(ui, platform, [&] { handler(ui, platform); }); };
}

DropHandler holdingStore(DropHandler handler) {
    return [handler](Controls& ui, Platform& platform, ListId source) {
        withStoreLock(ui, platform, [&] { handler(ui, platform, source); });
    };
}

}  // namespace

BindingTable standardBindings() {
    BindingTable t = plainBindings();
    // Each event listed needs a row in plainBindings: operator[] would otherwise create an empty
    // handler, and the wrapper around it would pass the test in run and throw when it calls it.
    for (FormEvent event :
         {FormEvent::Form1_Load, FormEvent::GOSET_Click, FormEvent::backicon_Click, FormEvent::DIRSRECH_Click,
          FormEvent::Command7_Click, FormEvent::ONEWDATE_Click, FormEvent::odateback_Click})
        t.handlers[event] = holdingStore(t.handlers[event]);
    // Image1 is left out because its lock depends on the source list, chosen below.
    for (DropTarget target : {DropTarget::Image2, DropTarget::Image3, DropTarget::Label1})
        t.drops[target] = holdingStore(t.drops[target]);
    // A store file (List1) gets data of its own before a program opens it;
    // a check-file line names a file of the drive.
    t.drops[DropTarget::Image1] = [open = t.drops[DropTarget::Image1],
                                   locked = holdingStore(t.drops[DropTarget::Image1])](Controls& ui, Platform& platform,
                                                                                       ListId source) {
        (source == ListId::List1 ? locked : open)(ui, platform, source);
    };
    // The steps before a handler touches the store happen whatever holds it:
    // the captions, date and option marks of the first activation, and the
    // cleared preview of every drop on Image3.
    t.handlers[FormEvent::Form1_Activate] = [](Controls& ui, Platform& platform) {
        // Replaces the plain row instead of wrapping it: only the callback given to Form1_Activate
        // takes the lock.
        Form1_Activate(ui, platform, [&](int mode) {
            withStoreLock(ui, platform, [&] { changeCheckOnLabels(ui, platform, mode); });
        });
    };
    // Captures the row already wrapped by the loop above, so the lock covers the handler alone.
    // Set before the loop, this whole lambda would be wrapped and the clearing would run under the
    // lock too.
    t.drops[DropTarget::Image3] = [setBase = t.drops[DropTarget::Image3]](Controls& ui, Platform& platform,
                                                                          ListId source) {
        ui.clearPicture();
        setBase(ui, platform, source);
    };
    return t;
}

namespace {

// The whole table without locking; a new row that writes the store also needs its lock in
// standardBindings.
BindingTable plainBindings() {
    BindingTable t;
    t.handlers[FormEvent::Form1_Load] = [](Controls&, Platform& platform) { runStartupBackups(platform); };
    t.handlers[FormEvent::Form1_Activate] = [](Controls& ui, Platform& platform) {
        Form1_Activate(ui, platform, [&](int mode) { changeCheckOnLabels(ui, platform, mode); });
    };
    t.handlers[FormEvent::GOSET_Click] = GOSET_Click;
    t.handlers[FormEvent::backicon_Click] = backicon_Click;
    t.handlers[FormEvent::DIRSRECH_Click] = DIRSRECH_Click;
    t.handlers[FormEvent::Command10_Click] = Command10_Click;
    t.handlers[FormEvent::HELP_Click] = HELP_Click;
    t.handlers[FormEvent::VER_Click] = VER_Click;
    t.handlers[FormEvent::Command1_Click] = Command1_Click;
    t.handlers[FormEvent::Command2_Click] = Command2_Click;
    t.handlers[FormEvent::Command3_Click] = Command3_Click;
    t.handlers[FormEvent::Command4_Click] = Command4_Click;
    t.handlers[FormEvent::Command5_Click] = Command5_Click;
    t.handlers[FormEvent::Command6_Click] = Command6_Click;
    // Fixes the mode here, while Form1_Activate supplies its own.
    t.handlers[FormEvent::Command7_Click] = [](Controls& ui, Platform& platform) {
        changeCheckOnLabels(ui, platform, CheckMode::OnDemand);
    };
    t.handlers[FormEvent::Command8_Click] = Command8_Click;
    t.handlers[FormEvent::Command9_Click] = Command9_Click;
    t.handlers[FormEvent::List1_Click] = List1_Click;
    t.handlers[FormEvent::List1_MouseDown] = List1_MouseDown;
    t.handlers[FormEvent::List2_MouseDown] = List2_MouseDown;
    t.handlers[FormEvent::Datefile_Click] = Datefile_Click;
    t.handlers[FormEvent::CREGCHK_Click] = CREGCHK_Click;
    t.handlers[FormEvent::ONEWDATE_Click] = ONEWDATE_Click;
    t.handlers[FormEvent::odateback_Click] = odateback_Click;
    t.drops[DropTarget::Image1] = Image1_DragDrop;
    t.drops[DropTarget::Image2] = Image2_DragDrop;
    // This handler and the next take no source list; the lambdas drop it to fit DropHandler.
    t.drops[DropTarget::Image3] = [](Controls& ui, Platform& platform, ListId) { Image3_DragDrop(ui, platform); };
    t.drops[DropTarget::Label1] = [](Controls& ui, Platform& platform, ListId) { Label1_DragDrop(ui, platform); };
    // The names on the right are the free functions, not the table's members of the same name.
    t.dragEnter = dragEnter;
    t.dragLeave = dragLeave;
    return t;
}

}  // namespace

}  // namespace torumek
