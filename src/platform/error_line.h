#pragma once
#include <string>

namespace torumek {

// Why a step above the file system failed, as the one line the user is
// shown ("torumek: store directory not found: ..."): the error of a
// Result<T, ErrorLine>.
struct ErrorLine {
    std::string line;
};

}  // namespace torumek
