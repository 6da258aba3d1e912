#include "helpfile.h"

namespace win {

namespace {
HelpFile &handed() {
  static HelpFile f;
  return f;
}
IconFiles &handed_icon() {
  static IconFiles i;
  return i;
}
}  // namespace

const std::string &HelpFile::topic(UINT command, DWORD data) const {
  if (command == HELP_CONTEXT)
    for (const auto &[context, name] : contexts)
      if (context == data) return name;
  return contents;
}

void set_help_file(HelpFile file) { handed() = std::move(file); }

const HelpFile &help_file() { return handed(); }

void set_icon_files(IconFiles icon) { handed_icon() = std::move(icon); }

const IconFiles &icon_files() { return handed_icon(); }

}  // namespace win
