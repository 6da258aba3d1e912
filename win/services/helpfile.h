// A program's help as the help service knows it: plain data the program
// hands over at start, as a help file's map of context numbers to topics.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "windows.h"

namespace win {

struct HelpFile {
  std::string title = "Help";          // the help window's caption
  std::string contents = "contents";   // the topic of HELP_CONTENTS
  std::vector<std::pair<DWORD, std::string>> contexts;  // HELP_CONTEXT's number, its topic

  // The topic a WinHelp command asks for: a known context's, else the contents.
  const std::string &topic(UINT command, DWORD data) const;
};

// The help the program handed; the default (no contexts) until then.
void set_help_file(HelpFile file);
const HelpFile &help_file();

}  // namespace win
