// UTF-8, whatever the console's code page: the program's words come from
// the wide command line as UTF-8 (program_arguments.h), and its reports are
// written to a console as UTF-16 (standard_streams.h) and to a pipe or file
// as UTF-8, as on every other system. The console's code page says nothing
// of either.
#include "platform/terminal/system_terminal.h"

namespace platform {

GlyphEncoding LocaleGlyphEncoding() { return GlyphEncodingOfCodeset("UTF-8"); }

}  // namespace platform
