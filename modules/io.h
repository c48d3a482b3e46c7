#pragma once
// Module IO: text entry in place on the screen and the key wait.
#include <cstdint>
#include <string>

#include "platform/console/console.h"

namespace modules {

// Edits `text` in place from the cursor, in the current colours, as a field
// of `maximum` characters. Enter and Tab accept; Esc sets `exit_key` to 27
// and leaves `text` as it was; an extended key other than the arrows,
// Insert and Delete accepts and sets `exit_key` to its scan code. On return
// the cursor is hidden just after the redrawn text.
void EditLine(platform::Console& console, std::string& text, std::int16_t& maximum, std::int16_t& exit_key);

// `text` padded with spaces to `maximum` and edited in the colours given
// (rounded, halves to even); afterwards shown again in the colours of the
// cell where the field begins, which become the current colours. The cursor
// is left at the start of the next line.
void EditField(platform::Console& console, std::string& text, std::int16_t& maximum, std::int16_t& exit_key,
               float& foreground, float& background);

// Waits for the next key: one character, or NUL and the scan code (or, for
// the picture of a control code typed as text, that code and a NUL).
platform::Key GetKey(platform::Console& console);

}  // namespace modules
