#pragma once
#include <optional>
#include <string_view>

#include "platform/bytes.h"

namespace torumek {

// A UTF-8 literal of ours as CP932 bytes. Aborts on text that has no CP932
// form: that is a programming error, never input.
Bytes sj(std::string_view utf8);

// CP932 to UTF-8 for display and terminals. Bytes that are not valid CP932
// become U+FFFD; never use the result as data.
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
