/*
 * Holds the box characters as single code page 437 bytes written in hex, so each fills one place
 * in a string whatever the source file's encoding; where char is signed they are negative.
 */
#pragma once
// The code page 437 box characters that the screens draw with.

namespace app::box {
inline constexpr char kHorizontal = '\xC4';         // ─
inline constexpr char kVertical = '\xB3';           // │
inline constexpr char kTopLeft = '\xDA';            // ┌
inline constexpr char kTopRight = '\xBF';           // ┐
inline constexpr char kBottomLeft = '\xC0';         // └
inline constexpr char kBottomRight = '\xD9';        // ┘
inline constexpr char kTeeRight = '\xC3';           // ├
inline constexpr char kTeeLeft = '\xB4';            // ┤
inline constexpr char kDoubleHorizontal = '\xCD';   // ═
// The double corners join a double horizontal to a single vertical, so such a frame takes
// kVertical for its sides.
inline constexpr char kDoubleTopLeft = '\xD5';      // ╒
inline constexpr char kDoubleTopRight = '\xB8';     // ╕
inline constexpr char kDoubleBottomLeft = '\xD4';   // ╘
inline constexpr char kDoubleBottomRight = '\xBE';  // ╛
}  // namespace app::box
