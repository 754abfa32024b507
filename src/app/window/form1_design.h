#pragma once
// The look of Form1 as created: every control's place in twips (15 to a
// pixel), its caption, colours and font, the frames and the menu tree.
#include <string_view>
#include <vector>

#include "platform/controls.h"

namespace torumek {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int pixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

struct TwipRect {
    int left, top, width, height;
};

enum class FontFace { Mincho, Gothic };

// The family names the window asks for; the application maps them to the
// installed Japanese faces.
inline constexpr std::string_view kMinchoFamily = "ＭＳ 明朝";
inline constexpr std::string_view kGothicFamily = "ＭＳ ゴシック";

struct FormDesign {
    std::string_view caption;
    TwipRect rect;     // outer position; the size is the client area's
    int clientWidth;   // pixels
    int clientHeight;  // pixels
    Rgb background;
    double points;  // "ＭＳ 明朝"
    std::string_view iconPath;
};

struct ButtonDesign {
    std::string_view name;
    std::string_view caption;
    TwipRect rect;
};

struct ListDesign {
    ListId id;
    std::string_view name;
    TwipRect rect;
    Rgb background;
    Rgb text;
};

struct LabelDesign {
    LabelId id;
    std::string_view name;
    TwipRect rect;
    FontFace face;
    double points;
    Rgb text;
    bool grows;  // width follows the text
    DragIcon dragIcon;
};

struct ImageDesign {
    ImageId id;
    std::string_view name;
    TwipRect rect;
    std::string_view picturePath;  // "" when it has none as created
    bool stretched;
    bool bordered;
    DragIcon dragIcon;
};

// One plain line, 1 px wide, from (x1, y1) to (x2, y2) in twips; one of
// the two coordinates is the same at both ends.
struct LineDesign {
    std::string_view name;
    int x1, y1, x2, y2;
    Rgb color;
};

struct MenuDesign {
    std::string_view name;
    std::string_view caption;
    std::string_view parent;  // "" for the menu bar
    bool checked;
    // Shown only on a Wine prefix, so a DOS drive keeps its own menu tree.
    bool winePrefixOnly = false;
};

FormDesign formDesign();
std::vector<ButtonDesign> buttonDesigns();
std::vector<ListDesign> listDesigns();
std::vector<LabelDesign> labelDesigns();
std::vector<ImageDesign> imageDesigns();
std::vector<LineDesign> lineDesigns();
std::vector<MenuDesign> menuDesigns();
// Names of the controls that take the focus, in tab order.
std::vector<std::string_view> tabOrder();
// Resource path of a drag icon's picture.
std::string_view dragIconPath(DragIcon icon);

}  // namespace torumek
