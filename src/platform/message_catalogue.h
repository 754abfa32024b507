#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace torumek {

// The command line's own words in the user's language (LC_ALL, LC_MESSAGES,
// LANG), from the catalogues under `localeDir`. Until it is called (the
// window never calls it), and in the C locale, every message is its English id. Only LC_MESSAGES is taken
// from the environment: the case rules of DOS names stay C's.
void openMessageCatalogue(const std::string& localeDir);

// The message in the user's language, in UTF-8.
const char* tr(const char* english);

// Binds the catalogues for trShown() alone, tr() staying English: the window
// keeps its own boxes' texts but shows the command line's words that a
// trace file keeps in English (it is read by programs) in the user's language.
void bindShownCatalogue(const std::string& localeDir);
// The message in the user's language once either call bound the catalogues.
const char* trShown(const char* english);
// Marks a message that tr() looks up later.
constexpr const char* trLater(const char* english) { return english; }
// The form for `n` of a message with plural forms.
const char* trn(const char* one, const char* many, unsigned long n);
// The same for trShown().
const char* trnShown(const char* one, const char* many, unsigned long n);

// `format` with each "%s" replaced by the next of `args`, in order.
std::string filled(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace torumek
