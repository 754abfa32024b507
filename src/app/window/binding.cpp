#include "app/window/binding.h"

#include "backup/startup_backups.h"

namespace torumek {

void BindingTable::run(FormEvent event, Controls& ui, Platform& platform) const {
    auto it = handlers.find(event);
    if (it != handlers.end() && it->second) it->second(ui, platform);
}

void BindingTable::drop(DropTarget target, Controls& ui, Platform& platform, ListId source) const {
    auto it = drops.find(target);
    if (it != drops.end() && it->second) it->second(ui, platform, source);
}

void BindingTable::enter(DropTarget target, Controls& ui) const {
    if (dragEnter) dragEnter(ui, target);
}

void BindingTable::leave(DropTarget target, Controls& ui) const {
    if (dragLeave) dragLeave(ui, target);
}

BindingTable standardBindings() {
    BindingTable t;
    t.handlers[FormEvent::Form1_Load] = [](Controls&, Platform& platform) { runStartupBackups(platform); };
    t.dragEnter = dragEnter;
    t.dragLeave = dragLeave;
    return t;
}

}  // namespace torumek
