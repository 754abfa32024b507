#pragma once
#include <functional>
#include <map>

#include "app/window/drag_feedback.h"
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// The window's events that have a handler. The eight forwarding menu items
// are not here: they run their button's click event.
enum class FormEvent {
    Form1_Load,
    Form1_Activate,
    Command1_Click,
    Command2_Click,
    Command3_Click,
    Command4_Click,
    Command5_Click,
    Command6_Click,
    Command7_Click,
    Command8_Click,
    Command9_Click,
    Command10_Click,
    List1_Click,
    List1_MouseDown,
    List2_MouseDown,
    Datefile_Click,
    CREGCHK_Click,
    GOSET_Click,
    backicon_Click,
    DIRSRECH_Click,
    ONEWDATE_Click,
    odateback_Click,
    VER_Click,
    HELP_Click,
};

using Handler = std::function<void(Controls&, Platform&)>;
using DropHandler = std::function<void(Controls&, Platform&, ListId source)>;
using FeedbackHandler = std::function<void(Controls&, DropTarget)>;

// Which handler each event of the window calls. An event without a row does
// nothing at all.
struct BindingTable {
    std::map<FormEvent, Handler> handlers;
    std::map<DropTarget, DropHandler> drops;
    FeedbackHandler dragEnter;
    FeedbackHandler dragLeave;

    bool bound(FormEvent event) const { return handlers.count(event) != 0; }
    void run(FormEvent event, Controls& ui, Platform& platform) const;
    void drop(DropTarget target, Controls& ui, Platform& platform, ListId source) const;
    void enter(DropTarget target, Controls& ui) const;
    void leave(DropTarget target, Controls& ui) const;
};

// The handlers of the program. A handler joins the window by one row here.
// Those that write the store hold its lock while they run.
BindingTable standardBindings();

}  // namespace torumek
