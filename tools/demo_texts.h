#pragma once
// The text files of a Japanese Windows 3.1 PC as they stood before the
// installation, as CP932 lines.
#include "ini_text.h"

namespace torumek::demo {

Lines winIniLines();
Lines systemIniLines();
Lines autoexecLines();
Lines configSysLines();
Lines setupTxtLines();
Lines printersTxtLines();
// The text of README.WRI, one paragraph a line.
Lines readmeWriParagraphs();

}  // namespace torumek::demo
