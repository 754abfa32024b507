#pragma once
#include <string>

namespace torumek {

// A failure's step, or what a report lacks for it, in the user's language when it is one of the
// command line's own texts; anything else as it is. For the lines a person reads alone: JSON and the
// store's files keep the English.
const char* shownStepWords(const std::string& english);
// The same through the window's catalogue (trShown), whose own texts stay as they are.
const char* shownStepWordsInWindow(const std::string& english);

}  // namespace torumek
