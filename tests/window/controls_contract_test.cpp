// What handlers may rely on from the controls, checked against the Qt
// window and the headless controls alike.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <memory>

#include "app/window/drag_feedback.h"
#include "app/window/fonts.h"
#include "platform/headless_controls.h"
#include "window_harness.h"

using namespace torumek;
using namespace torumek::fixtures;

namespace {

// Offers the same ui() and showMessage() as QtHarness. The fixture finds them by name through its
// template argument, without a common base, so both signatures must stay alike.
struct HeadlessHarness {
    HeadlessControls controls;
    Controls& ui() { return controls; }
    RecordedMessage showMessage(const Bytes& text, BoxStyle style, const Bytes& title) {
        // The count taken before the call tells a new record from an old one: unless exactly one
        // was added, an empty record comes back and the caller's comparison fails.
        const size_t before = controls.messages().size();
        controls.messageBox(text, style, title);
        if (controls.messages().size() != before + 1) return {};
        return controls.messages().back();
    }
};

struct QtHarness {
    // Declared before the form because the form's initialiser calls drive.platform(); members are
    // built in this order and destroyed in reverse.
    TempDrive drive;
    Form1 form{drive.platform(), BindingTable{}};
    Controls& ui() { return form.controls(); }
    // Reads the box back off the screen and closes it.
    RecordedMessage showMessage(const Bytes& text, BoxStyle style, const Bytes& title) {
        const MessageSeen seen = answerMessageBox([&] { form.controls().messageBox(text, style, title); });
        // A box counts as properly shown when it had exactly one button, OK, and no modal widget
        // is left afterwards. Otherwise the empty record makes the comparison in the test fail.
        if (seen.buttons != 1 || !seen.okOnly || QApplication::activeModalWidget()) return {};
        // Qt text is Unicode while the expected texts are CP932 bytes, so it goes by way of UTF-8.
        // Text with no CP932 form becomes "?", which equals none of the expected texts.
        const auto back = [](const QString& s) { return utf8ToCp932(s.toUtf8().toStdString()).value_or("?"); };
        BoxStyle shown = BoxStyle::Plain;
        switch (seen.icon) {
            case QMessageBox::Critical: shown = BoxStyle::Stop; break;
            case QMessageBox::Warning: shown = BoxStyle::Exclamation; break;
            case QMessageBox::Information: shown = BoxStyle::Information; break;
            default: shown = BoxStyle::Plain; break;
        }
        return {back(seen.text), shown, back(seen.title)};
    }
};

template <class H>
class ControlsContract : public ::testing::Test {
protected:
    // Google Test makes a new fixture for each test, so each starts with controls as created; the
    // checks of starting captions, marks and selections rely on that.
    std::unique_ptr<H> h = std::make_unique<H>();
    Controls& ui() { return h->ui(); }
    std::vector<Bytes> items(ListId id) {
        std::vector<Bytes> out;
        for (int i = 0; i < ui().count(id); ++i) out.push_back(ui().item(id, i));
        return out;
    }
};

using Implementations = ::testing::Types<HeadlessHarness, QtHarness>;
// Labels the two runs Qt and Headless in the test output; without it Google Test would number them
// 0 and 1.
class Names {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, QtHarness> ? "Qt" : "Headless";
    }
};
TYPED_TEST_SUITE(ControlsContract, Implementations, Names);

TYPED_TEST(ControlsContract, ListsKeepOrderAndSelection) {
    for (ListId id : {ListId::List1, ListId::List2}) {
        Controls& ui = this->ui();
        EXPECT_EQ(ui.count(id), 0);
        EXPECT_EQ(ui.selectedIndex(id), -1);
        EXPECT_EQ(ui.selectedText(id), "");
        ui.addItem(id, "W261220.INI");
        ui.addItem(id, "A.INI");
        // Items are appended as given: C.INI stays ahead of B.INI, so the list does not sort. An
        // empty batch adds nothing.
        ui.addItems(id, {"C.INI", "B.INI"});
        ui.addItems(id, {});
        EXPECT_EQ(this->items(id), (std::vector<Bytes>{"W261220.INI", "A.INI", "C.INI", "B.INI"}));
        // Valid indexes are 0 to 3 here; one past the end and -1 give an empty text instead of an
        // error.
        EXPECT_EQ(ui.item(id, 4), "");
        EXPECT_EQ(ui.item(id, -1), "");

        // Selects C.INI at index 2. Once item 0 is gone the list is A.INI, C.INI, B.INI, and the
        // same entry is found at index 1.
        ui.setSelectedIndex(id, 2);
        EXPECT_EQ(ui.selectedIndex(id), 2);
        EXPECT_EQ(ui.selectedText(id), "C.INI");
        // Removing an item before the selection moves it along.
        ui.removeItem(id, 0);
        EXPECT_EQ(ui.selectedIndex(id), 1);
        EXPECT_EQ(ui.selectedText(id), "C.INI");
        // Removing after it leaves it.
        ui.removeItem(id, 2);
        EXPECT_EQ(ui.selectedText(id), "C.INI");
        // Removing the selected item leaves nothing selected.
        ui.removeItem(id, 1);
        EXPECT_EQ(ui.selectedIndex(id), -1);
        EXPECT_EQ(this->items(id), (std::vector<Bytes>{"A.INI"}));
        ui.removeItem(id, 5);
        ui.removeItem(id, -1);
        EXPECT_EQ(ui.count(id), 1);

        // Selecting out of range is not ignored: index 7 in a list of one drops the selection of
        // item 0 and leaves -1.
        ui.setSelectedIndex(id, 0);
        ui.setSelectedIndex(id, 7);
        EXPECT_EQ(ui.selectedIndex(id), -1);
        ui.setSelectedIndex(id, 0);
        ui.clear(id);
        EXPECT_EQ(ui.count(id), 0);
        EXPECT_EQ(ui.selectedIndex(id), -1);
    }
    // The two lists are apart.
    this->ui().addItem(ListId::List1, "X");
    EXPECT_EQ(this->ui().count(ListId::List2), 0);
}

TYPED_TEST(ControlsContract, ItemsAndCaptionsComeBackByteForByte) {
    // Some of these are not valid CP932, so a control that kept just a Unicode copy could not give
    // them back. The text with the NUL is built with its length, 3, since a bare literal would end
    // after the A.
    const Bytes texts[] = {
        "",
        sj("追加 =SYSTEM\\FOO.EXE       1994/05/01 12:00:00"),
        sj("～ 全角　空白"),
        "\xFF\xFE\xFD",          // never CP932
        "abc\x81",               // lone lead byte at the end
        "\x85\x40\xA0",          // unassigned
        std::string("A\0B", 3),  // a NUL inside
        "\"quoted\",comma",
    };
    Controls& ui = this->ui();
    // List2 is filled one item at a time and List1 in one batch, so both ways in are held to the
    // same rule and index i means the same text in both.
    for (const Bytes& t : texts) ui.addItem(ListId::List2, t);
    ui.addItems(ListId::List1, std::vector<Bytes>(std::begin(texts), std::end(texts)));
    for (int i = 0; i < static_cast<int>(std::size(texts)); ++i) {
        EXPECT_EQ(ui.item(ListId::List2, i), texts[i]) << i;
        EXPECT_EQ(ui.item(ListId::List1, i), texts[i]) << i;
        ui.setSelectedIndex(ListId::List1, i);
        EXPECT_EQ(ui.selectedText(ListId::List1), texts[i]) << i;
        for (LabelId id : {LabelId::Label1, LabelId::Label3, LabelId::Label9}) {
            ui.setCaption(id, texts[i]);
            EXPECT_EQ(ui.caption(id), texts[i]) << i;
        }
    }
}

// A detail belongs to the caption it was set with: the next caption takes
// it away, so no run shows an earlier run's reason.
TYPED_TEST(ControlsContract, ACaptionDetailGoesWithTheNextCaption) {
    Controls& ui = this->ui();
    EXPECT_EQ(ui.captionDetail(LabelId::Label9), "");
    // The detail carries markup characters, which must come back as given.
    const Bytes detail = sj("REGISTRYはﾁｪｯｸできませんでした。（<b>x</b>）");
    ui.setCaption(LabelId::Label9, sj("REGISTRYはﾁｪｯｸできませんでした。"));
    // The order matters: setCaption() drops the detail, so a detail has to follow its caption.
    ui.setCaptionDetail(LabelId::Label9, detail);
    EXPECT_EQ(ui.captionDetail(LabelId::Label9), detail);
    ui.setCaption(LabelId::Label2, sj("ﾃﾞｨﾚｸﾄﾘ情報を更新しました。"));
    EXPECT_EQ(ui.captionDetail(LabelId::Label9), detail);
    ui.setCaption(LabelId::Label9, sj("ﾘｽﾄ作成中"));
    EXPECT_EQ(ui.captionDetail(LabelId::Label9), "");
}

TYPED_TEST(ControlsContract, LabelsAsCreatedAndColours) {
    Controls& ui = this->ui();
    const Rgb blue{0, 0, 192};
    // A label's caption starts as its own name. The rows go from Label7 straight to Label9.
    const std::pair<LabelId, const char*> labels[] = {
        {LabelId::Label1, "Label1"}, {LabelId::Label2, "Label2"}, {LabelId::Label3, "Label3"},
        {LabelId::Label4, "Label4"}, {LabelId::Label5, "Label5"}, {LabelId::Label6, "Label6"},
        {LabelId::Label7, "Label7"}, {LabelId::Label9, "Label9"},
    };
    for (const auto& [id, name] : labels) {
        EXPECT_EQ(ui.caption(id), name);
        const bool result =
            id == LabelId::Label2 || id == LabelId::Label3 || id == LabelId::Label4 || id == LabelId::Label9;
        EXPECT_EQ(ui.textColor(id), result ? kLightGrey : blue) << name;
        ui.setTextColor(id, kMagenta);
        EXPECT_EQ(ui.textColor(id), kMagenta);
        ui.setTextColor(id, kDarkBlue);
        EXPECT_EQ(ui.textColor(id), kDarkBlue);
    }
}

TYPED_TEST(ControlsContract, DragIconsOfTheDesign) {
    Controls& ui = this->ui();
    EXPECT_EQ(ui.dragIconOf(LabelId::Label1), DragIcon::Copy);
    EXPECT_EQ(ui.dragIconOf(LabelId::Label3), DragIcon::Document);
    EXPECT_EQ(ui.dragIconOf(ImageId::Image1), DragIcon::Open);
    EXPECT_EQ(ui.dragIconOf(ImageId::Image2), DragIcon::Trash);
    EXPECT_EQ(ui.dragIconOf(ImageId::Image3), DragIcon::SetBase);
    for (ListId id : {ListId::List1, ListId::List2}) {
        EXPECT_EQ(ui.listDragIcon(id), DragIcon::Document);
        for (DragIcon icon : {DragIcon::Open, DragIcon::Trash, DragIcon::SetBase, DragIcon::Copy, DragIcon::Document}) {
            ui.setListDragIcon(id, icon);
            EXPECT_EQ(ui.listDragIcon(id), icon);
        }
    }
    // The loop above ended on Document for both lists, so List2 still reading Document shows that
    // the lists keep separate icons.
    ui.setListDragIcon(ListId::List1, DragIcon::Trash);
    EXPECT_EQ(ui.listDragIcon(ListId::List2), DragIcon::Document);
}

TYPED_TEST(ControlsContract, DragFeedbackOfEachTarget) {
    struct Case {
        DropTarget target;
        DragIcon list1;
        DragIcon list2;
    };
    const Case cases[] = {
        {DropTarget::Image1, DragIcon::Open, DragIcon::Open},
        {DropTarget::Image2, DragIcon::Trash, DragIcon::Trash},
        // A line from List2 keeps the default icon over these two.
        {DropTarget::Image3, DragIcon::SetBase, DragIcon::Document},
        {DropTarget::Label1, DragIcon::Copy, DragIcon::Document},
    };
    Controls& ui = this->ui();
    for (const Case& c : cases) {
        dragEnter(ui, c.target);
        EXPECT_EQ(ui.listDragIcon(ListId::List1), c.list1);
        EXPECT_EQ(ui.listDragIcon(ListId::List2), c.list2);
        // Leaving must put Document back on both lists, since the next case starts from what this
        // one leaves.
        dragLeave(ui, c.target);
        EXPECT_EQ(ui.listDragIcon(ListId::List1), DragIcon::Document);
        EXPECT_EQ(ui.listDragIcon(ListId::List2), DragIcon::Document);
    }
}

TYPED_TEST(ControlsContract, PictureOfImage1) {
    Controls& ui = this->ui();
    EXPECT_FALSE(ui.hasPicture());
    // Two by two pixels take four 32-bit values. The test looks at whether a picture is present,
    // not at its pixels.
    ui.setPicture(Picture{2, 2, {0xFF000000u, 0xFFFFFFFFu, 0x00000000u, 0xFF808080u}});
    EXPECT_TRUE(ui.hasPicture());
    ui.clearPicture();
    EXPECT_FALSE(ui.hasPicture());
    ui.clearPicture();
    EXPECT_FALSE(ui.hasPicture());
}

TYPED_TEST(ControlsContract, FormEnableAndMinimise) {
    Controls& ui = this->ui();
    EXPECT_TRUE(ui.formEnabled());
    ui.setFormEnabled(false);
    EXPECT_FALSE(ui.formEnabled());
    ui.setFormEnabled(true);
    EXPECT_TRUE(ui.formEnabled());
    EXPECT_FALSE(ui.minimized());
    // Comes last, because nothing in the test brings the window back from its minimised state.
    ui.minimize();
    EXPECT_TRUE(ui.minimized());
}

TYPED_TEST(ControlsContract, MenuMarksAndEnabledStates) {
    Controls& ui = this->ui();
    EXPECT_TRUE(ui.checked(MenuId::GOSET));
    EXPECT_TRUE(ui.checked(MenuId::backicon));
    EXPECT_TRUE(ui.checked(MenuId::DIRSRECH));
    EXPECT_FALSE(ui.checked(MenuId::odateback));
    for (MenuId id : {MenuId::GOSET, MenuId::backicon, MenuId::DIRSRECH, MenuId::odateback}) {
        EXPECT_TRUE(ui.menuEnabled(id));
        // Flips the starting mark and puts it back, so the same steps serve the three items that
        // start checked and odateback, which starts unchecked.
        const bool was = ui.checked(id);
        ui.setChecked(id, !was);
        EXPECT_EQ(ui.checked(id), !was);
        ui.setChecked(id, was);
        EXPECT_EQ(ui.checked(id), was);
        ui.setMenuEnabled(id, false);
        EXPECT_FALSE(ui.menuEnabled(id));
        // A disabled item keeps its mark.
        EXPECT_EQ(ui.checked(id), was);
        ui.setMenuEnabled(id, true);
        EXPECT_TRUE(ui.menuEnabled(id));
    }
    // The loop restored each mark, so GOSET and backicon are both checked here; clearing the first
    // must not touch the second.
    ui.setChecked(MenuId::GOSET, false);
    EXPECT_TRUE(ui.checked(MenuId::backicon));
}

TYPED_TEST(ControlsContract, BusyPointer) {
    Controls& ui = this->ui();
    EXPECT_FALSE(ui.busyPointer());
    ui.setBusyPointer(true);
    EXPECT_TRUE(ui.busyPointer());
    // Calls are not counted: on, on, off ends as off. Qt stacks its override cursors, so one push
    // per call would leave a cursor behind here.
    ui.setBusyPointer(true);
    ui.setBusyPointer(false);
    EXPECT_FALSE(ui.busyPointer());
    ui.setBusyPointer(false);
    EXPECT_FALSE(ui.busyPointer());
}

TYPED_TEST(ControlsContract, MessageBoxIsShownAndClosed) {
    const std::tuple<const char*, BoxStyle, const char*> boxes[] = {
        {"Torumek Ver1.6　", BoxStyle::Plain, "バージョン"},
        {"ファイルが開けません", BoxStyle::Stop, "Torumek"},
        {"このファイルは無いか、削除されました。", BoxStyle::Exclamation, "ファイル削除"},
        {"チェックファイルはありません。", BoxStyle::Information, "torumek"},
    };
    for (const auto& [text, style, title] : boxes) {
        const RecordedMessage expected{sj(text), style, sj(title)};
        EXPECT_EQ(this->h->showMessage(sj(text), style, sj(title)), expected) << text;
    }
}

TYPED_TEST(ControlsContract, EventTurnReturnsOnAReadableDescriptor) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The byte is written first, so the descriptor is readable before the turn starts and the call
    // has a reason to return.
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    this->ui().processEventsOnce(fds[0]);
    // The turn only waits; the byte is the caller's to read.
    pollfd p{fds[0], POLLIN, 0};
    // A timeout of 0 makes poll() answer at once: 1 means the byte is still in the pipe, 0 would
    // mean that the turn had read it.
    EXPECT_EQ(::poll(&p, 1, 0), 1);
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace

// The QApplication must exist before the first widget, and the Qt harness builds a Form1 for each
// of its tests. The font substitutions are also in place before a form is built.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    installFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
