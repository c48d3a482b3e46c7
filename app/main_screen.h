#pragma once
// The main screen: a title bar and the menu panel on a black screen, and the
// menu highlight.
#include <array>
#include <string_view>

#include "app/program.h"

namespace app {

// The menu items by choice (1 to 4), 28 characters each, shown at rows 11-14.
inline constexpr std::array<std::string_view, 4> kMenuItems = {
    "      Setup BBS Nodes       ",
    "     Reset Current Game     ",
    "    Run Daily Maintenance   ",
    "         Quit Config        ",
};
inline constexpr int kFirstMenuRow = 11;
inline constexpr int kLastMenuRow = 14;
inline constexpr int kMenuColumn = 26;

// The title bar's notice line (row 2, at most 39 characters).
inline constexpr std::string_view kNotice = "Brimox BBS Game - Sysop Console";

// Clears the screen, draws both panels, highlights item 1, selected row = 11.
void DrawMainScreen(Program& program);
// Repaints the previous row as normal and the selected row highlighted;
// choice = selected row - 10.
void MenuHighlight(Program& program);

}  // namespace app
