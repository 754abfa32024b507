#pragma once
// What the tests of a real drag set up alike: List1 starts its drag on a
// press, and the window is shown and activated with two names in List1.
#include <QListView>
#include <QtTest>

#include "app/window/binding.h"
#include "app/window/form1.h"
#include "window_harness.h"

namespace torumek::fixtures {

// A press on List1 drags its selection with Label3's icon; every activation
// of the window is counted in `activations`.
inline BindingTable dragBindings(int& activations) {
    BindingTable t;
    t.handlers[FormEvent::Form1_Activate] = [&activations](Controls&, Platform&) { ++activations; };
    t.handlers[FormEvent::List1_MouseDown] = [](Controls& ui, Platform&) {
        if (ui.selectedText(ListId::List1).empty()) return;
        ui.setListDragIcon(ListId::List1, ui.dragIconOf(LabelId::Label3));
        ui.startDrag(ListId::List1);
    };
    return t;
}

// Shows the window, waits for its one activation, then fills List1 with
// two names and selects the first. The caller checks
// QTest::currentTestFailed() afterwards.
inline void showForDrag(Form1& form, const int& activations) {
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A real window system activates the window, window manager or not.
    QTRY_COMPARE(activations, 1);
    form.controls().addItems(ListId::List1, {"W261220.INI", "S261220.INI"});
    form.controls().setSelectedIndex(ListId::List1, 0);
}

// The centre of a named child, in the window's coordinates.
inline QPoint centreOf(Form1& form, const char* name) {
    auto* w = child<QWidget>(form, name);
    return w->mapTo(&form, w->rect().center());
}

// The centre of List1's first row, in the window's coordinates.
inline QPoint firstRowOfList1(Form1& form) {
    auto* list1 = child<QListView>(form, "List1");
    return list1->viewport()->mapTo(&form, list1->visualRect(list1->model()->index(0, 0)).center());
}

}  // namespace torumek::fixtures
