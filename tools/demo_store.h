#pragma once
#include <string>

#include "platform/clock.h"

namespace torumek::demo {

// Makes the store of the drive at `root` as the program itself leaves it
// after two starts on `day`, each running the start-up backups and the
// change check, with the start-up check option on. False and a message in
// `error` when the store does not come out as expected.
bool buildStoreOfDay(const std::string& root, LocalDate day, std::string& error);

}  // namespace torumek::demo
