#pragma once
#include <string>
#include <utility>

namespace torumek {

// Why a step above the file system failed, as the one line the user is
// shown ("torumek: store directory not found: ..."): the error of a
// Result<T, ErrorLine>. A report for programs takes the step and the host
// path it was at from beside the line, where they are known.
struct ErrorLine {
    ErrorLine(std::string line_ = {}, std::string step_ = {}, std::string path_ = {})
        : line(std::move(line_)), step(std::move(step_)), path(std::move(path_)) {}

    std::string line;
    std::string step;
    std::string path;
};

}  // namespace torumek
