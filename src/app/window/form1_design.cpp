/*
 * Supplies the window's fixed look as tables that are built anew on each call, so a caller may
 * change its copy and nothing is shared. Places are in twips, while the form's client size is in
 * pixels. The tables refer to each other by name alone: the tab order repeats names of buttons and
 * lists, and a menu entry names its parent, so a renamed control must be renamed in each place.
 * The text views point at string literals and stay valid after the vectors are gone. Only the
 * lines are computed, from a shorter list of frames.
 */
#include "app/window/form1_design.h"

namespace torumek {

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kCyan{0, 255, 255};
constexpr Rgb kDarkCyan{0, 192, 192};
constexpr Rgb kLabelBlue{0, 0, 192};
// Grey and white are the two edge shades of the frames; lineDesigns swaps them to make a frame
// look raised or sunken.
constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kWhite{255, 255, 255};

// A frame by the coordinates of its four sides, not by width and height as in TwipRect. The names
// come in the order top, left, bottom, right, which differs from the order of the coordinates, so
// take care when adding a row.
struct FrameDesign {
    int left, top, right, bottom;
    bool raised;
    std::string_view top_, left_, bottom_, right_;
};

}  // namespace

// The client size is the rectangle's size in pixels: 6705 / 15 = 447 and 4350 / 15 = 290. Change
// both together.
FormDesign formDesign() {
    return {"Torumek", {990, 1710, 6705, 4350}, 447, 290, kLightGrey, 9.75, ":/icons/torumek.xpm"};
}

// Some neighbours overlap on purpose of the grid: Command1 spans 120 to 1335 while Command2 starts
// at 1320, one pixel earlier, so their borders fall together. Heights of 255 and 270 twips come to
// 17 and 18 pixels.
std::vector<ButtonDesign> buttonDesigns() {
    return {
        {"Command1", "WIN.BACKUP", {120, 3600, 1215, 255}},  {"Command2", "SYS.BACKUP", {1320, 3600, 1215, 255}},
        {"Command3", "FILE LIST", {2520, 3600, 1215, 270}},  {"Command8", "AUTOEXEC", {3840, 3600, 1215, 270}},
        {"Command10", "REGEDIT", {5160, 3600, 1455, 270}},   {"Command4", "WIN.CHK", {120, 3840, 1215, 255}},
        {"Command5", "SYSTEM.CHK", {1320, 3840, 1215, 255}}, {"Command6", "LIST.CHK", {2520, 3840, 1215, 255}},
        {"Command9", "CONFIG", {3840, 3840, 1215, 270}},     {"Command7", "再試行", {4680, 720, 1695, 735}},
    };
}

// The background comes before the text colour, so both lists are black with cyan text, the lower
// one darker.
std::vector<ListDesign> listDesigns() {
    return {
        {ListId::List1, "List1", {240, 600, 2535, 810}, kBlack, kCyan},
        {ListId::List2, "List2", {240, 1680, 6255, 810}, kBlack, kDarkCyan},
    };
}

// Label4, Label3 and Label2 stack from top to bottom at a pitch of 240 twips inside the sunken
// result area. They and Label9 grow with their text, so the width given here is only the one they
// start with.
std::vector<LabelDesign> labelDesigns() {
    return {
        {LabelId::Label7,
         "Label7",
         {360, 240, 2295, 255},
         FontFace::Gothic,
         9.75,
         kLabelBlue,
         false,
         DragIcon::Document},
        {LabelId::Label1, "Label1", {4920, 240, 1575, 255}, FontFace::Gothic, 9.75, kLabelBlue, false, DragIcon::Copy},
        {LabelId::Label6,
         "Label6",
         {240, 1440, 2535, 255},
         FontFace::Gothic,
         9.75,
         kLabelBlue,
         false,
         DragIcon::Document},
        {LabelId::Label5,
         "Label5",
         {720, 2520, 495, 255},
         FontFace::Gothic,
         9.75,
         kLabelBlue,
         false,
         DragIcon::Document},
        {LabelId::Label4,
         "Label4",
         {1320, 2640, 630, 195},
         FontFace::Mincho,
         9.75,
         kLightGrey,
         true,
         DragIcon::Document},
        {LabelId::Label3,
         "Label3",
         {1320, 2880, 630, 195},
         FontFace::Mincho,
         9.75,
         kLightGrey,
         true,
         DragIcon::Document},
        {LabelId::Label2,
         "Label2",
         {1320, 3120, 630, 195},
         FontFace::Mincho,
         9.75,
         kLightGrey,
         true,
         DragIcon::Document},
        {LabelId::Label9, "Label9", {5280, 3960, 720, 240}, FontFace::Mincho, 12, kLightGrey, true, DragIcon::Document},
    };
}

// Image1 has no picture as created. Image2 fills its raised frame exactly: 360 + 480 = 840 across
// and 2880 + 480 = 3360 down, so moving it means moving that frame in lineDesigns too.
std::vector<ImageDesign> imageDesigns() {
    return {
        {ImageId::Image1, "Image1", {2880, 360, 975, 1230}, "", true, true, DragIcon::Open},
        {ImageId::Image2, "Image2", {360, 2880, 480, 480}, ":/icons/wastebin.xpm", true, false, DragIcon::Trash},
        {ImageId::Image3, "Image3", {4080, 840, 480, 480}, ":/icons/notebook.xpm", false, false, DragIcon::SetBase},
    };
}

// Seven frames give four lines each and the result area adds five, 33 in all.
std::vector<LineDesign> lineDesigns() {
    // Raised: white top and left, grey bottom and right; sunken the other way.
    const FrameDesign frames[] = {
        {120, 0, 6600, 3480, true, "Line7", "Line12", "Line14", "Line15"},
        {240, 120, 2760, 480, false, "Line17", "Line18", "Line19", "Line20"},
        {3960, 120, 6480, 480, false, "Line21", "Line22", "Line23", "Line24"},
        {2880, 360, 3840, 1560, false, "Line1", "Line2", "Line3", "Line4"},
        {3960, 600, 6480, 1560, true, "Line5", "Line6", "Line13", "Line16"},
        {4080, 720, 4560, 1440, false, "Line26", "Line27", "Line28", "Line29"},
        {360, 2880, 840, 3360, true, "Line8", "Line9", "Line38", "Line39"},
    };
    std::vector<LineDesign> lines;
    for (const FrameDesign& f : frames) {
        // The two names fit the raised case. For a sunken frame light holds grey and dark holds
        // white.
        const Rgb light = f.raised ? kWhite : kGrey;
        const Rgb dark = f.raised ? kGrey : kWhite;
        // Each line keeps one coordinate fixed, as LineDesign requires. The last frame, for
        // example, gives Line8 from (360, 2880) to (840, 2880) in white and Line39 from (840,
        // 2880) to (840, 3360) in grey.
        lines.push_back({f.top_, f.left, f.top, f.right, f.top, light});
        lines.push_back({f.left_, f.left, f.top, f.left, f.bottom, light});
        lines.push_back({f.bottom_, f.left, f.bottom, f.right, f.bottom, dark});
        lines.push_back({f.right_, f.right, f.top, f.right, f.bottom, dark});
    }
    // The sunken result area, whose left edge is drawn in two pieces.
    lines.push_back({"Line10", 1200, 2520, 6480, 2520, kGrey});
    // Line11 ends at 2760 where Line25 begins, so they read as one edge. A FrameDesign has room
    // for one name a side, which is why this area is written out by hand.
    lines.push_back({"Line11", 1200, 2520, 1200, 2760, kGrey});
    lines.push_back({"Line25", 1200, 2760, 1200, 3360, kGrey});
    lines.push_back({"Line33", 1200, 3360, 6480, 3360, kWhite});
    lines.push_back({"Line35", 6480, 2520, 6480, 3360, kWhite});
    return lines;
}

// A parent stands before its children, so one forward pass can build the tree; keep that order
// when adding entries. The fourth value is the check mark, and a fifth, where given, limits the
// entry to a Wine prefix.
std::vector<MenuDesign> menuDesigns() {
    return {
        {"FFILE", "ファイル(&F)", "", false},
        {"FOPEN", "ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ表示(&B)", "FFILE", false},
        {"FSYSBACK", "SYSTEM.INI(&S)", "FOPEN", false},
        {"FWININIBACK", "WIN.INI(&W)", "FOPEN", false},
        {"FFILELIST", "INSTALL FILE(&I)　", "FOPEN", false},
        {"FAUTOBACK", "AUTOECXEC.BAT(&A)", "FOPEN", false},
        {"FCONBACK", "CONFIG.SYS(&C)", "FOPEN", false},
        {"CCHKFILE", "ﾁｪｯｸ ﾌｧｲﾙ(&C)", "FFILE", false},
        {"CSYSCHK", "SYSTEM.INI ﾁｪｯｸ(&S)", "CCHKFILE", false},
        {"CWINCHK", "WIN.INIﾁｪｯｸ(&W)", "CCHKFILE", false},
        {"CFILECHK", "ﾌｧｲﾙﾘｽﾄﾁｪｯｸ(&F)", "CCHKFILE", false},
        {"CREGCHK", "REGISTRY ﾁｪｯｸ(&R)", "CCHKFILE", false, true},
        {"Datefile", "日付設定ファイル(&D)", "FFILE", false},
        {"CHGVIEW", "変更の一覧(&L)", "FFILE", false, true},
        {"RUNTRACE", "インストーラを記録して実行(&R)...", "FFILE", false, true},
        {"OPTION", "オプション(&O)", "", false},
        {"KIDOU", "起動時の設定(&K)", "OPTION", false},
        {"GOSET", "起動時にバックアップする(&S)", "KIDOU", true},
        {"backicon", "バックアップ終了時にアイコン化(&I)", "KIDOU", true},
        {"DIRSRECH", "ディレクトリサーチを切り離す（&D)", "KIDOU", true},
        {"odate", "日付の設定(&D)", "OPTION", false},
        {"ONEWDATE", "設定を今日に初期化(&F)", "odate", false},
        {"odateback", "日付ファイルを復活(&B)", "odate", false},
        {"VER", "バージョン(&V)", "OPTION", false},
        {"HELP", "ヘルプ(&H)", "OPTION", false},
    };
}

// The order follows neither the button numbers nor the order of buttonDesigns: List1 comes after
// Command3, and Command7 after List2.
std::vector<std::string_view> tabOrder() {
    return {"Command1", "Command2", "Command3", "List1",    "Command4", "Command5",
            "Command6", "List2",    "Command7", "Command8", "Command9", "Command10"};
}

std::string_view dragIconPath(DragIcon icon) {
    switch (icon) {
        case DragIcon::Document: return ":/icons/drag_document.xpm";
        case DragIcon::Open: return ":/icons/drag_open.xpm";
        case DragIcon::Trash: return ":/icons/drag_trash.xpm";
        case DragIcon::SetBase: return ":/icons/drag_setbase.xpm";
        case DragIcon::Copy: return ":/icons/drag_copy.xpm";
    }
    // Reached only by a value that has no case above. The document icon then stands in, so the
    // caller still gets a usable path.
    return ":/icons/drag_document.xpm";
}

}  // namespace torumek
