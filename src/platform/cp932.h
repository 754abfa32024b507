#pragma once
#include <optional>
#include <string_view>

#include "platform/bytes.h"

namespace torumek {

// A UTF-8 literal of ours as CP932 bytes. Aborts on text that has no CP932
// form: that is a programming error, never input. When the converter itself
// cannot be opened (its module missing, no file descriptor left) it says so
// in one line on stderr and exits with status 2.
Bytes sj(std::string_view utf8);

// Why the CP932 converter cannot be opened, or nullopt when it can. The
// programs ask before they start, so that the window can say it in a box.
std::optional<std::string> cp932ConverterFault();

// CP932 to UTF-8 for display and terminals. A byte that starts no valid
// CP932 character stays as it is, and so is no UTF-8: the place that shows
// the text says it is no character. Never use the result as data.
std::string cp932ToUtf8Lossy(std::string_view cp932);

// Strict conversions; nullopt when a character has no exact round trip.
std::optional<Bytes> utf8ToCp932(std::string_view utf8);
std::optional<std::string> cp932ToUtf8(std::string_view cp932);

// Host file names (UTF-8 or any bytes) to and from CP932 so that every name
// survives the round trip: characters without a CP932 form are carried as
// user-defined CP932 characters, one per host byte.
Bytes hostNameToCp932(std::string_view hostName);
std::string cp932ToHostName(std::string_view cp932);

}  // namespace torumek
