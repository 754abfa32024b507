// The browser's handlers, run in one sequence against the headless controls
// and against the Qt window: every step must leave the same lists, labels,
// picture, messages, menus, started programs and files on both.
#include <gtest/gtest.h>

#include <QDrag>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "app/window/content_handlers.h"
#include "app/window/drag_handlers.h"
#include "app/window/drop_handlers.h"
#include "app/window/fonts.h"
#include "app/window/form1.h"
#include "app/window/form_handlers.h"
#include "app/window/list_handlers.h"
#include "browser/picture_fixtures.h"
#include "message_recorder.h"
#include "platform/cp932.h"
#include "store/store_paths.h"
#include "support/temp_drive.h"

using namespace torumek;
using namespace torumek::fixtures;

namespace {

// What a step leaves behind, as far as anyone can see it.
struct ListState {
    std::vector<Bytes> items;
    // -1 stands for no selected row.
    int selected = -1;
    DragIcon icon = DragIcon::Document;
    // A running total since the harness was built, not the drags of one step.
    int drags = 0;
};

// The messages, the started programs and the drag counts pile up over a whole run; the other
// fields hold what is true at the moment of the snapshot. The defaults are also what a harness
// without a picture reports, so both sides agree on 0x0 and no pixels.
struct State {
    std::array<ListState, 2> lists;
    std::map<LabelId, std::pair<Bytes, Rgb>> labels;
    bool hasPicture = false;
    int pictureWidth = 0, pictureHeight = 0;
    // Row by row from the top, each pixel as 0xAARRGGBB.
    std::vector<std::uint32_t> pixels;
    std::vector<RecordedMessage> messages;
    std::map<MenuId, std::pair<bool, bool>> menus;  // checked, enabled
    std::vector<Bytes> started;
    bool busy = false;
    bool formEnabled = true;
    std::map<std::string, std::string> files;  // path below the root, content
};

// readControls asks for these labels and no others, and caption() below throws for a label that is
// not listed. A label that a step is to check has to be added here first.
const LabelId kLabels[] = {LabelId::Label1, LabelId::Label2, LabelId::Label3, LabelId::Label4,
                           LabelId::Label5, LabelId::Label6, LabelId::Label7, LabelId::Label9};
const MenuId kMenus[] = {MenuId::GOSET, MenuId::backicon, MenuId::DIRSRECH, MenuId::odateback};

std::map<std::string, std::string> filesBelow(const TempDrive& drive) {
    namespace fs = std::filesystem;
    // The map sorts by path, so the order in which the directory iterator returns entries does not
    // reach the comparison. Directories are skipped, which means an empty one leaves no trace
    // here.
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(drive.root())) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), drive.root()).string();
        out[rel] = drive.read(rel);
    }
    return out;
}

// Everything both controls can answer through the interface.
void readControls(Controls& ui, State& s) {
    for (ListId id : {ListId::List1, ListId::List2}) {
        // The enum value is the array index: List1 fills slot 0 and List2 slot 1, the slots that
        // list1() and list2() read. Items are appended, so the State passed in has to be a fresh
        // one.
        ListState& l = s.lists[static_cast<size_t>(id)];
        for (int i = 0; i < ui.count(id); ++i) l.items.push_back(ui.item(id, i));
        l.selected = ui.selectedIndex(id);
        l.icon = ui.listDragIcon(id);
    }
    for (LabelId id : kLabels) s.labels[id] = {ui.caption(id), ui.textColor(id)};
    s.hasPicture = ui.hasPicture();
    for (MenuId id : kMenus) s.menus[id] = {ui.checked(id), ui.menuEnabled(id)};
    s.busy = ui.busyPointer();
    s.formEnabled = ui.formEnabled();
}

// For printed output; the step checks compare the CP932 bytes themselves.
std::string text(const Bytes& b) { return cp932ToUtf8Lossy(b); }

// A readable account of a state, so a difference shows as a text diff.
std::string describe(const State& s) {
    std::ostringstream o;
    for (int i = 0; i < 2; ++i) {
        const ListState& l = s.lists[static_cast<size_t>(i)];
        o << "List" << i + 1 << " selected " << l.selected << " icon " << static_cast<int>(l.icon) << " drags "
          << l.drags << "\n";
        for (const Bytes& item : l.items) o << "  [" << text(item) << "]\n";
    }
    // The casts make enum values and colour channels print as numbers; a channel of a character
    // type would otherwise come out as a character.
    for (const auto& [id, label] : s.labels)
        o << "Label#" << static_cast<int>(id) << " [" << text(label.first) << "] rgb " << int(label.second.r) << ","
          << int(label.second.g) << "," << int(label.second.b) << "\n";
    o << "picture " << s.hasPicture << " " << s.pictureWidth << "x" << s.pictureHeight << " :";
    // std::hex stays set on a stream, so it is undone after each pixel. Without that the message
    // styles and menu numbers further down would print in hexadecimal too.
    for (std::uint32_t p : s.pixels) o << " " << std::hex << p << std::dec;
    o << "\n";
    for (const RecordedMessage& m : s.messages)
        o << "message [" << text(m.text) << "] style " << static_cast<int>(m.style) << " title [" << text(m.title)
          << "]\n";
    for (const auto& [id, menu] : s.menus)
        o << "menu#" << static_cast<int>(id) << " checked " << menu.first << " enabled " << menu.second << "\n";
    for (const Bytes& c : s.started) o << "started [" << text(c) << "]\n";
    o << "busy " << s.busy << " enabled " << s.formEnabled << "\n";
    for (const auto& [path, content] : s.files) o << "file " << path << " [" << text(content) << "]\n";
    return o.str();
}

// Gives the path relative to the drive's root with forward slashes, the form of the keys in
// State::files.
Bytes store(const char* name) { return "WINDOWS/TORUMEK/" + std::string(name); }

// One fixture for both: a store with backups, lists, check files and copies
// of each kind, and a few files in the two Windows directories. Every file
// has the same time on both drives, so file lists come out the same.
void fillDrive(TempDrive& d) {
    d.write("WINDOWS/WIN.INI", crlf({"[windows]", "load=", "run="}));
    d.write("WINDOWS/SYSTEM.INI", crlf({"[boot]", "shell=progman.exe"}));
    d.write("WINDOWS/NOTE.TXT", crlf({"note"}));
    d.write("WINDOWS/PIC.BMP", bmpFile(smallColourSpec()));
    d.write("WINDOWS/SYSTEM/FOO.EXE", "MZ");
    d.write("WINDOWS/SYSTEM/FOO.DLL", "MZ");
    // The step with the escaping name checks that this file is still there after the drops.
    d.write("WINDOWS/SYSTEM/x.EXE", "MZ");

    // No dated name in this fixture uses 261220, the date the steps expect in newly made files. A
    // file with that date therefore comes from a handler and not from here.
    d.writeStore("WIN.INI", crlf({"[windows]", "load=", "run="}));
    d.writeStore("SYSTEM.INI", crlf({"[boot]", "shell=progman.exe"}));
    d.writeStore("W261201.INI", crlf({"[windows]", "load="}));
    d.writeStore("W261215.INI", crlf({"[windows]", "load=", "run="}));
    d.writeStore("S261201.INI", crlf({"[boot]", "shell=progman.exe"}));
    d.writeStore("261201.LST", crlf({"WIN.INI       2026/12/01 10:00:00"}));
    d.writeStore("261215.LST", crlf({"WIN.INI       2026/12/01 10:00:00"}));
    d.writeStore("NEW.LST", crlf({"WIN.INI       2026/12/01 10:00:00"}));
    const Bytes date = "          2026/12/15 09:00:00";
    // One heading and six entries make the seven rows that List2 shows; two later steps remove one
    // row each and count 6, then 5. The NOTE.TXT entry carries a full-width space after its date,
    // and the step that opens it still expects the plain name.
    d.writeStore("L261215.chk",
                 crlf({sj("261201～の編集内容　　"), sj("追加 =SYSTEM\\FOO.EXE") + date, sj("追加 =PIC.BMP") + date,
                       sj("更新 =NOTE.TXT") + date + sj("　"), sj("追加 =SYSTEM\\..\\..\\x.EXE") + date,
                       sj("追加 =SYSTEM\\FOO.DLL") + date, sj("削除 =OLD.TXT") + date}));
    d.writeStore("W261215.chk", crlf({sj("261201～の編集内容"), sj("追加 =run=")}));
    d.writeStore("AUTOEXEC.BAT", crlf({"PATH C:\\WINDOWS"}));
    d.writeStore("261210.AUT", crlf({"PATH C:\\DOS"}));
    d.writeStore("CONFIG.SYS", crlf({"FILES=30"}));
    // Six dates by position. Dropping a WIN.INI backup on Image3 changes the second line, and the
    // fifth keeps 261215 until the initialise step.
    d.writeStore("DATE.DAT", crlf({"261201", "261215", "261201", "261201", "261215", "261201"}));

    namespace fs = std::filesystem;
    // Has to stay behind the last write, because writing a file again would give it a new
    // modification time and the file lists of the two drives could differ.
    for (const auto& entry : fs::recursive_directory_iterator(d.root()))
        if (entry.is_regular_file()) d.setMtime(fs::relative(entry.path(), d.root()).string(), 1796000000);
}

// Both harnesses offer name, drive, ui() and snapshot(). The shared tests and snapshotOf use
// nothing else, so a further implementation would need just these four.
struct HeadlessHarness {
    static constexpr const char* name = "Headless";
    TempDrive drive;
    HeadlessHarness() { fillDrive(drive); }
    Controls& ui() { return drive.ui(); }
    State snapshot() {
        State s;
        HeadlessControls& ui = drive.ui();
        readControls(ui, s);
        // dragsStarted() yields one list id per drag, so counting the ids gives the total for each
        // list.
        for (ListId id : ui.dragsStarted()) ++s.lists[static_cast<size_t>(id)].drags;
        // With no picture the width, height and pixels keep their empty defaults, which matches
        // what a null pixmap leaves in the Qt snapshot.
        if (ui.hasPicture()) {
            s.pictureWidth = ui.picture().width;
            s.pictureHeight = ui.picture().height;
            s.pixels = ui.picture().pixels;
        }
        s.messages = ui.messages();
        return s;
    }
};

// Each drag the Qt controls start is a QDrag owned by its list, which Qt
// deletes later: a drag is counted while it lives and once more never.
class DragCounter final : public QObject {
public:
    // Installed on the application, so it sees events for the objects of the application's thread
    // without being attached to each list. A QApplication must already exist, which main provides.
    DragCounter() { qApp->installEventFilter(this); }
    ~DragCounter() override { qApp->removeEventFilter(this); }
    int count(QObject* view) const {
        const auto gone = deleted_.find(view);
        // Adds the drags still alive as direct children of the list to those whose deletion was
        // seen. One drag counts as 1 + 0 while it lives and as 0 + 1 afterwards, so the sum does
        // not change when Qt cleans up between two snapshots.
        return static_cast<int>(view->findChildren<QDrag*>(Qt::FindDirectChildrenOnly).size()) +
               (gone == deleted_.end() ? 0 : gone->second);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event arrives before the drag is destroyed, so its parent can still be asked for
        // here.
        if (event->type() == QEvent::DeferredDelete && qobject_cast<QDrag*>(watched)) ++deleted_[watched->parent()];
        // False lets the event go on to the drag, so Qt still deletes it.
        return false;
    }

private:
    // The keys serve as addresses to look up and are not dereferenced through this map.
    std::map<QObject*, int> deleted_;
};

struct QtHarness {
    static constexpr const char* name = "Qt";
    // Members are built in the order written. The form takes its platform from the drive and so
    // has to follow it; on the way out the form goes first, while drive, recorder and counter
    // still exist. The constructor body runs last, so the form is created before fillDrive puts
    // the files in place.
    TempDrive drive;
    MessageRecorder recorder;
    DragCounter drags;
    Form1 form{drive.platform(), BindingTable{}};
    QtHarness() { fillDrive(drive); }
    Controls& ui() { return form.controls(); }
    State snapshot() {
        State s;
        readControls(form.controls(), s);
        for (ListId id : {ListId::List1, ListId::List2}) {
            auto* view =
                form.findChild<QListView*>(id == ListId::List1 ? QStringLiteral("List1") : QStringLiteral("List2"));
            s.lists[static_cast<size_t>(id)].drags = drags.count(view);
        }
        const QPixmap pixmap = form.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap();
        if (!pixmap.isNull()) {
            // One fixed format makes the values comparable with the headless pixels: an opaque red
            // pixel reads 0xFFFF0000 on both sides.
            const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
            s.pictureWidth = image.width();
            s.pictureHeight = image.height();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) s.pixels.push_back(image.pixel(x, y));
        }
        s.messages = recorder.messages();
        // Checked with each snapshot, so a fault first shows up under the step that was just run
        // and not at the end of the sequence.
        EXPECT_EQ(recorder.faults(), 0);
        return s;
    }
};

// Started programs and files belong to the drive, which both harnesses own, so they are read here
// once for both and not in each snapshot().
void snapshotCommon(TempDrive& drive, State& s) {
    for (const CommandLine& c : drive.programs().started) s.started.push_back(c.text());
    s.files = filesBelow(drive);
}

template <class H>
State snapshotOf(H& h) {
    State s = h.snapshot();
    snapshotCommon(h.drive, s);
    return s;
}

// The user's side: pick an item by its text, as a click would.
void select(Controls& ui, ListId id, const Bytes& text) {
    // Takes the first item whose whole text matches and sets the index without calling a handler
    // itself. If nothing matches, the test is marked as failed but the step goes on with the old
    // selection.
    for (int i = 0; i < ui.count(id); ++i) {
        if (ui.item(id, i) != text) continue;
        ui.setSelectedIndex(id, i);
        return;
    }
    ADD_FAILURE() << "no item " << cp932ToUtf8Lossy(text);
}

void selectInList1(Controls& ui, Platform& p, const char* name) {
    // The handler is given no item, just the controls and the platform, so the selection has to be
    // in place before it is called.
    select(ui, ListId::List1, name);
    List1_Click(ui, p);
}

// The List2 line that begins with `start`.
void selectLine(Controls& ui, const Bytes& start) {
    for (int i = 0; i < ui.count(ListId::List2); ++i) {
        // rfind with position 0 looks at the start of the line and nowhere else. A line can thus
        // be named without its date, as in the PIC.BMP entry; the first match wins.
        if (ui.item(ListId::List2, i).rfind(start, 0) != 0) continue;
        ui.setSelectedIndex(ListId::List2, i);
        return;
    }
    ADD_FAILURE() << "no line " << cp932ToUtf8Lossy(start);
}

std::vector<Bytes> listed(Platform& p, const char* pattern) {
    // The expectation comes from the same file system the handlers work on, so its order is not
    // fixed here. Two of the three steps that use it also check for exactly 3 items, which keeps
    // an empty listing from passing unnoticed.
    return p.fs.list(StorePaths::fromCurrentDirectory(p.fs).store(pattern));
}

RecordedMessage msg(const char* utf8, BoxStyle style, const char* title) { return {sj(utf8), style, sj(title)}; }

const Rgb kBlue{0, 0, 192};

// Callers run act, take a snapshot and hand it to check. AgreeAfterEveryStep runs act alone and
// compares the two sides itself.
struct Step {
    const char* name;
    std::function<void(Controls&, Platform&)> act;
    // Checked on each implementation; `fresh` holds the messages of this step.
    std::function<void(const State&, const std::vector<RecordedMessage>& fresh, Platform&)> check;
};

using Fresh = const std::vector<RecordedMessage>&;

const ListState& list1(const State& s) { return s.lists[0]; }
const ListState& list2(const State& s) { return s.lists[1]; }
const Bytes& caption(const State& s, LabelId id) { return s.labels.at(id).first; }

// One continuous story, not independent cases: a step starts from the selection, lists and files
// the step before it left. Moving, adding or dropping a step can change what later ones must
// expect. The date changed on Image3, for example, is what initialise saves to DATE.BAK and
// restore brings back.
std::vector<Step> browserSteps() {
    const std::vector<Bytes> dateLines = {"261201", "261215", "261201", "261201", "261215", "261201"};
    return {
        {"empty SYSTEM.INI check files", Command5_Click,
         [](const State& s, Fresh fresh, Platform&) {
             EXPECT_EQ(caption(s, LabelId::Label7), sj("SYSTEM.INI比較内容"));
             EXPECT_TRUE(list1(s).items.empty());
             // Titles are compared letter by letter: the notices about missing files have torumek
             // in small letters, the backup and setting messages Torumek.
             EXPECT_EQ(fresh, (std::vector{msg("チェックファイルはありません。", BoxStyle::Information, "torumek")}));
         }},
        {"CONFIG.SYS without dated copies", Command9_Click,
         [](const State& s, Fresh fresh, Platform&) {
             EXPECT_EQ(list1(s).items, (std::vector<Bytes>{"CONFIG.SYS"}));
             // Still the caption from the step before, so this handler must leave Label7 alone
             // here.
             EXPECT_EQ(caption(s, LabelId::Label7), sj("SYSTEM.INI比較内容"));
             EXPECT_EQ(fresh,
                       (std::vector{msg("日付バックアップファイルはありません。", BoxStyle::Information, "torumek")}));
         }},
        {"AUTOEXEC.BAT and its copy", Command8_Click,
         [](const State& s, Fresh fresh, Platform&) {
             EXPECT_EQ(list1(s).items, (std::vector<Bytes>{"AUTOEXEC.BAT", "261210.AUT"}));
             EXPECT_EQ(list1(s).selected, -1);
             EXPECT_TRUE(fresh.empty());
         }},
        {"show the dated copy", [](Controls& ui, Platform& p) { selectInList1(ui, p, "261210.AUT"); },
         [](const State& s, Fresh, Platform&) {
             // AUTOEXEC.BAT itself holds C:\WINDOWS, so this line shows that the dated copy was
             // read.
             EXPECT_EQ(list2(s).items, (std::vector<Bytes>{"PATH C:\\DOS"}));
             EXPECT_EQ(caption(s, LabelId::Label6), sj("簡易表示"));
         }},
        {"date-file entry", Datefile_Click,
         [](const State& s, Fresh, Platform&) {
             EXPECT_EQ(list1(s).items, (std::vector<Bytes>{"DATE.DAT"}));
             EXPECT_EQ(caption(s, LabelId::Label7), sj("日付設定ファイル"));
             // A list action leaves the content view alone.
             EXPECT_EQ(list2(s).items, (std::vector<Bytes>{"PATH C:\\DOS"}));
         }},
        {"show the date file", [](Controls& ui, Platform& p) { selectInList1(ui, p, "DATE.DAT"); },
         [dateLines](const State& s, Fresh, Platform&) { EXPECT_EQ(list2(s).items, dateLines); }},
        {"file lists", Command3_Click,
         [](const State& s, Fresh, Platform& p) {
             EXPECT_EQ(list1(s).items, listed(p, "*.LST"));
             EXPECT_EQ(list1(s).items.size(), 3u);
             EXPECT_EQ(caption(s, LabelId::Label7), sj("ﾌｧｲﾙ　ﾘｽﾄ"));
         }},
        {"SYSTEM.INI backups", Command2_Click,
         [](const State& s, Fresh, Platform& p) { EXPECT_EQ(list1(s).items, listed(p, "S*.INI")); }},
        {"WIN.INI backups", Command1_Click,
         [](const State& s, Fresh, Platform& p) {
             EXPECT_EQ(list1(s).items, listed(p, "W*.INI"));
             EXPECT_EQ(list1(s).items.size(), 3u);
             EXPECT_EQ(caption(s, LabelId::Label7), sj("WIN.INIﾊﾞｯｸｱｯﾌﾟ"));
         }},
        {"press on List1 with nothing selected", List1_MouseDown,
         [](const State& s, Fresh, Platform&) {
             EXPECT_EQ(caption(s, LabelId::Label7), sj("ﾄﾞﾗｯｸﾞにて設定可能"));
             // The hint appears in Label7 even though there is nothing to drag.
             EXPECT_EQ(list1(s).drags, 0);
         }},
        {"drag a generation backup",
         [](Controls& ui, Platform& p) {
             selectInList1(ui, p, "W261215.INI");
             List1_MouseDown(ui, p);
         },
         [](const State& s, Fresh, Platform&) {
             EXPECT_EQ(list1(s).drags, 1);
             EXPECT_EQ(list2(s).items, (std::vector<Bytes>{"[windows]", "load=", "run="}));
         }},
        {"a generation backup on Label1", [](Controls& ui, Platform& p) { Label1_DragDrop(ui, p); },
         [](const State&, Fresh fresh, Platform&) {
             // W261215.INI is still selected from the previous step; a drop acts on the current
             // selection of List1.
             EXPECT_EQ(fresh, (std::vector{msg("SYSTEM.INI,　WIN.INI,　以外は無効です。", BoxStyle::Stop, "Torumek")}));
         }},
        {"WIN.INI on Label1",
         [](Controls& ui, Platform& p) {
             selectInList1(ui, p, "WIN.INI");
             Label1_DragDrop(ui, p);
         },
         [](const State& s, Fresh fresh, Platform&) {
             // The copy of WIN.INI is named W, then 261220, then .INI, and joins the end of the
             // list without a refill.
             EXPECT_EQ(list1(s).items.back(), "W261220.INI");
             EXPECT_EQ(s.files.at(store("W261220.INI")), crlf({"[windows]", "load=", "run="}));
             EXPECT_EQ(fresh, (std::vector{msg("バックアップしました。", BoxStyle::Stop, "Torumek")}));
         }},
        {"WIN.INI on Image3", [](Controls& ui, Platform& p) { Image3_DragDrop(ui, p); },
         [](const State& s, Fresh fresh, Platform&) {
             // WIN.INI has no date in its name, so the drop is refused and the six lines stay as
             // they were.
             EXPECT_EQ(s.files.at(store("DATE.DAT")),
                       crlf({"261201", "261215", "261201", "261201", "261215", "261201"}));
             EXPECT_EQ(fresh, (std::vector{msg("設定出来ません。", BoxStyle::Stop, "Torumek")}));
         }},
        {"an older backup on Image3",
         [](Controls& ui, Platform& p) {
             selectInList1(ui, p, "W261201.INI");
             Image3_DragDrop(ui, p);
         },
         [](const State& s, Fresh fresh, Platform&) {
             // The second line goes from 261215 to 261201, taken from the name W261201.INI; the
             // other five are untouched.
             EXPECT_EQ(s.files.at(store("DATE.DAT")),
                       crlf({"261201", "261201", "261201", "261201", "261215", "261201"}));
             EXPECT_EQ(fresh, (std::vector{msg("設定しました。", BoxStyle::Information, "Torumek")}));
         }},
        {"the base on the waste bin", [](Controls& ui, Platform& p) { Image2_DragDrop(ui, p, ListId::List1); },
         [](const State& s, Fresh fresh, Platform&) {
             EXPECT_TRUE(s.files.count(store("W261201.INI")));
             // A failed ASSERT leaves this lambda. Without it an index of -1, cast to size_t,
             // would reach far outside the items.
             ASSERT_GE(list1(s).selected, 0);
             EXPECT_EQ(list1(s).items[static_cast<size_t>(list1(s).selected)], "W261201.INI");
             EXPECT_EQ(
                 fresh,
                 (std::vector{msg("このファイルはDATA.DATで定義されています。", BoxStyle::Stop, "ファイル削除")}));
         }},
        {"a backup that is no base on the waste bin",
         [](Controls& ui, Platform& p) {
             selectInList1(ui, p, "W261215.INI");
             Image2_DragDrop(ui, p, ListId::List1);
         },
         [](const State& s, Fresh fresh, Platform&) {
             // 261215 is still the fifth line of DATE.DAT at this point. That the file goes all
             // the same shows that this line does not protect WIN.INI backups.
             EXPECT_FALSE(s.files.count(store("W261215.INI")));
             for (const Bytes& item : list1(s).items) EXPECT_NE(item, "W261215.INI");
             EXPECT_EQ(list1(s).selected, -1);
             EXPECT_TRUE(fresh.empty());
         }},
        {"directory check files", Command6_Click,
         [](const State& s, Fresh, Platform&) {
             EXPECT_EQ(list1(s).items, (std::vector<Bytes>{"L261215.chk"}));
             EXPECT_EQ(caption(s, LabelId::Label7), sj("ﾌｧｲﾙ比較内容"));
         }},
        {"show the check file", [](Controls& ui, Platform& p) { selectInList1(ui, p, "L261215.chk"); },
         [](const State& s, Fresh, Platform&) {
             EXPECT_EQ(list2(s).items.size(), 7u);
             EXPECT_EQ(list2(s).selected, -1);
             EXPECT_EQ(caption(s, LabelId::Label6), sj("簡易表示＆ドラッグ表示"));
         }},
        {"press on a deleted line",
         [](Controls& ui, Platform& p) {
             selectLine(ui, sj("削除 ="));
             List2_MouseDown(ui, p);
         },
         [](const State& s, Fresh, Platform&) { EXPECT_EQ(list2(s).drags, 0); }},
        {"a bitmap line onto Image1",
         [](Controls& ui, Platform& p) {
             selectLine(ui, sj("追加 =PIC.BMP"));
             List2_MouseDown(ui, p);
             Image1_DragDrop(ui, p, ListId::List2);
         },
         [](const State& s, Fresh fresh, Platform&) {
             // The first drag from List2 in the run; the program step counts on from here.
             EXPECT_EQ(list2(s).drags, 1);
             EXPECT_TRUE(s.hasPicture);
             EXPECT_EQ(s.pictureWidth, 2);
             EXPECT_EQ(s.pictureHeight, 2);
             EXPECT_EQ(s.pixels, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}));
             EXPECT_TRUE(fresh.empty());
         }},
        {"a check file on Image3 clears the picture", [](Controls& ui, Platform& p) { Image3_DragDrop(ui, p); },
         [](const State& s, Fresh fresh, Platform&) {
             // L261215.chk is still selected in List1. The drop is refused with a message, yet the
             // picture from the previous step has to be gone.
             EXPECT_FALSE(s.hasPicture);
             EXPECT_EQ(fresh, (std::vector{msg("設定出来ません。", BoxStyle::Stop, "Torumek")}));
         }},
        {"an updated text file onto Image1",
         [](Controls& ui, Platform& p) {
             // There is no press before this drop, so the drag count of List2 stays at 1.
             selectLine(ui, sj("更新 =NOTE.TXT"));
             Image1_DragDrop(ui, p, ListId::List2);
         },
         [](const State& s, Fresh, Platform&) {
             // A single entry also shows that the bitmap was displayed without starting a program.
             EXPECT_EQ(s.started, (std::vector<Bytes>{"Notepad C:\\WINDOWS\\NOTE.TXT"}));
         }},
        {"a program onto Image1, then onto the waste bin",
         [](Controls& ui, Platform& p) {
             selectLine(ui, sj("追加 =SYSTEM\\FOO.EXE"));
             List2_MouseDown(ui, p);
             Image1_DragDrop(ui, p, ListId::List2);
             List2_MouseDown(ui, p);
             Image2_DragDrop(ui, p, ListId::List2);
         },
         [](const State& s, Fresh fresh, Platform&) {
             // The space at the end is part of the expected command text.
             EXPECT_EQ(s.started.back(), "C:\\WINDOWS\\SYSTEM\\FOO.EXE ");
             EXPECT_FALSE(s.files.count("WINDOWS/SYSTEM/FOO.EXE"));
             EXPECT_EQ(list2(s).items.size(), 6u);
             EXPECT_EQ(list2(s).selected, -1);
             // One drag from the bitmap step plus the two presses of this step.
             EXPECT_EQ(list2(s).drags, 3);
             EXPECT_TRUE(fresh.empty());
         }},
        // The name ends three characters after its first ".": "SYSTEM\..\."
        // with the extension ".\.", in neither table.
        {"an escaping name onto Image1 and the waste bin",
         [](Controls& ui, Platform& p) {
             selectLine(ui, sj("追加 =SYSTEM\\..\\..\\x.EXE"));
             Image1_DragDrop(ui, p, ListId::List2);
             Image2_DragDrop(ui, p, ListId::List2);
         },
         [](const State& s, Fresh fresh, Platform&) {
             EXPECT_TRUE(s.files.count("WINDOWS/SYSTEM/x.EXE"));
             // The row goes although no file was deleted, so 6 rows become 5.
             EXPECT_EQ(list2(s).items.size(), 5u);
             // Notepad and FOO.EXE from the earlier steps; neither drop here may add a third. The
             // two drops together also give just one message.
             EXPECT_EQ(s.started.size(), 2u);
             EXPECT_EQ(fresh, (std::vector{msg("ファイルが開けません", BoxStyle::Stop, "Torumek")}));
         }},
        {"the protected check file onto the waste bin",
         [](Controls& ui, Platform& p) { Image2_DragDrop(ui, p, ListId::List1); },
         [](const State& s, Fresh fresh, Platform&) {
             EXPECT_TRUE(s.files.count(store("L261215.chk")));
             EXPECT_EQ(list1(s).items, (std::vector<Bytes>{"L261215.chk"}));
             EXPECT_EQ(
                 fresh,
                 (std::vector{msg("このファイルはDATA.DATで定義されています。", BoxStyle::Stop, "ファイル削除")}));
         }},
        {"initialise", ONEWDATE_Click,
         [](const State& s, Fresh fresh, Platform&) {
             // The three new names are appended behind the check file that was already listed.
             // W261220.INI exists since the drop on Label1, so initialise has to work with a file
             // of that name in place.
             EXPECT_EQ(list1(s).items, (std::vector<Bytes>{"L261215.chk", "W261220.INI", "S261220.INI", "261220.LST"}));
             // DATE.BAK gets the dates as they stood before, including the 261201 that the Image3
             // step put in the second line.
             EXPECT_EQ(s.files.at(store("DATE.BAK")),
                       crlf({"261201", "261201", "261201", "261201", "261215", "261201"}));
             EXPECT_EQ(s.files.at(store("DATE.DAT")),
                       crlf({"261220", "261220", "261220", "261220", "261220", "261220"}));
             EXPECT_TRUE(s.files.count(store("261220.LST")));
             EXPECT_EQ(caption(s, LabelId::Label9), "");
             EXPECT_EQ(s.labels.at(LabelId::Label9).second, kMagenta);
             EXPECT_TRUE(s.menus.at(MenuId::odateback).second);
             EXPECT_FALSE(s.busy);
             EXPECT_EQ(fresh, (std::vector{msg("初期化しました。", BoxStyle::Plain, "Torumek")}));
         }},
        {"restore", odateback_Click,
         [](const State& s, Fresh fresh, Platform&) {
             EXPECT_EQ(s.files.at(store("DATE.DAT")),
                       crlf({"261201", "261201", "261201", "261201", "261215", "261201"}));
             // Restoring uses the backup up and disables the menu item, which is why the next
             // step, calling the handler directly, has nothing to restore.
             EXPECT_FALSE(s.files.count(store("DATE.BAK")));
             EXPECT_FALSE(s.menus.at(MenuId::odateback).second);
             EXPECT_EQ(fresh, (std::vector{msg("設定を戻しました。", BoxStyle::Plain, "Torumek")}));
         }},
        {"restore without a backup", odateback_Click,
         [](const State& s, Fresh fresh, Platform&) {
             EXPECT_EQ(s.files.at(store("DATE.DAT")),
                       crlf({"261201", "261201", "261201", "261201", "261215", "261201"}));
             EXPECT_EQ(fresh, (std::vector{msg("戻せませんでした。", BoxStyle::Stop, "Torumek")}));
         }},
    };
}

template <class H>
class BrowserContract : public ::testing::Test {};

using Implementations = ::testing::Types<HeadlessHarness, QtHarness>;
// Makes the test names end in Headless and Qt where GoogleTest would otherwise put a number.
class Names {
public:
    template <class T>
    static std::string GetName(int) {
        return T::name;
    }
};
TYPED_TEST_SUITE(BrowserContract, Implementations, Names);

TYPED_TEST(BrowserContract, EveryStepLeavesWhatTheHandlersPromise) {
    // Built inside the test, so each implementation starts with its own freshly filled drive.
    TypeParam h;
    // As the window shows them before the first activation.
    const State before = snapshotOf(h);
    EXPECT_EQ(caption(before, LabelId::Label7), "Label7");
    EXPECT_EQ(before.labels.at(LabelId::Label7).second, kBlue);
    // Number of messages already handed to a step. With 2 seen and 3 recorded, fresh holds the
    // third alone. Starting at 0 means a message shown before the first step would land in that
    // step's exact comparison and fail it.
    size_t seen = 0;
    for (const Step& step : browserSteps()) {
        SCOPED_TRACE(step.name);
        step.act(h.ui(), h.drive.platform());
        const State s = snapshotOf(h);
        const std::vector<RecordedMessage> fresh(s.messages.begin() + static_cast<std::ptrdiff_t>(seen),
                                                 s.messages.end());
        seen = s.messages.size();
        step.check(s, fresh, h.drive.platform());
    }
}

// Beyond what each step checks: after every step the two controls agree on
// everything they show and on every file of the drive.
TEST(BrowserContractBoth, AgreeAfterEveryStep) {
    // Two separate drives, so the files one side changes cannot hide a difference on the other.
    HeadlessHarness headless;
    QtHarness qt;
    EXPECT_EQ(describe(snapshotOf(headless)), describe(snapshotOf(qt)));
    for (const Step& step : browserSteps()) {
        SCOPED_TRACE(step.name);
        step.act(headless.ui(), headless.drive.platform());
        step.act(qt.ui(), qt.drive.platform());
        const std::string a = describe(snapshotOf(headless));
        const std::string b = describe(snapshotOf(qt));
        EXPECT_EQ(a, b);
        // Later steps build on this state and would repeat the same difference, so the first one
        // ends the run.
        if (a != b) break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before a harness is built: Form1 is a window and DragCounter uses qApp. It lives
    // on the stack of main until the tests are done.
    QApplication app(argc, argv);
    // Done before the tests create their first Form1, so the windows are built with the
    // substitutions in place.
    installFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
