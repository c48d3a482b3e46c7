#pragma once
// Texts from the game's files as the command line's reports show them. A
// name in player.dat or a node file is the game's account's to choose, so it
// never reaches a terminal raw: control bytes and DEL (ESC among them) are
// shown as \xHH, every other byte as its code page 437 glyph in the
// terminal's encoding. Backslashes stay as they are: DOS paths are full of them.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/code_page_437.h"
#include "platform/core/glyph_encoding.h"

namespace app::cli {

// Below 0x20, or DEL: bytes a terminal acts on instead of showing.
inline bool IsControlByte(unsigned char byte) { return platform::IsControlCode(byte); }
bool HoldsControlCharacters(std::string_view cp437);

// Returns the columns it took (ShownWidth).
std::size_t AppendShown(std::string& out, std::string_view cp437, platform::GlyphEncoding encoding);
std::string Shown(std::string_view cp437, platform::GlyphEncoding encoding);
// Columns the shown text takes: one per glyph.
std::size_t ShownWidth(std::string_view cp437);
// The shown text padded with spaces to `width` columns.
void AppendShownPadded(std::string& out, std::string_view cp437, std::size_t width, platform::GlyphEncoding encoding);

// A host file name (bytes the file system holds, meant as UTF-8) the same
// way: control characters (C1 included), DEL and bytes that are no UTF-8 as
// \xHH.
std::string ShownFileName(std::string_view host_name);

// Whether the bytes are UTF-8 throughout (a JSON text can hold them as they are).
bool IsUtf8(std::string_view text);
// A host file name a script can find the file by, where JSON cannot carry
// its bytes: every byte outside printable ASCII, and the backslash, as
// \xHH (printf '%b' gives the bytes back).
std::string EscapedBytes(std::string_view host_name);

// Code page 437 text as UTF-8 for a JSON document: control bytes keep their
// code, which the JSON writer escapes, every other byte becomes its glyph.
std::string Utf8OfCp437(std::string_view cp437);

}  // namespace app::cli
