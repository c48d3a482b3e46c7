// Edits the two fields of fields_at_the_last_column.h on the terminal of
// standard output, then writes what they hold to the file "edited", one
// per line, for the end-to-end test.
#include <fstream>

#include "platform/console/console.h"
#include "platform/terminal/screen_device.h"
#include "tests/e2e/fields_at_the_last_column.h"

int main() {
  const auto device = platform::OpenScreenDevice({});
  platform::Console console(*device);
  const e2e::EditedFields edited = e2e::EditFieldsAtTheLastColumn(console);
  console.Flush();
  std::ofstream("edited") << edited.line << '\n' << edited.field << '\n';
  return 0;
}
