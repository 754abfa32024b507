#pragma once
// Table tests: each row of a TEST_P table carries a `label`, a few words that
// name it ("moved line", "LowerCaseNewLst"). The row's test name is made of
// them (MovedLine), so a row can be run and reported on its own
// (--gtest_filter='*/MovedLine').
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace torumek::fixtures {

// "two equal added lines, one deleted" -> "TwoEqualAddedLinesOneDeleted".
inline std::string testNameOf(std::string_view words) {
    std::string out;
    bool wordStart = true;
    for (char c : words) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u)) {
            wordStart = true;
            continue;
        }
        out += wordStart ? static_cast<char>(std::toupper(u)) : c;
        wordStart = false;
    }
    return out;
}

// The name generator of tables whose rows carry their test name in `name`.
struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return std::string(info.param.name);
    }
};
inline constexpr RowName rowName{};

template <class Row>
std::string rowLabel(const ::testing::TestParamInfo<Row>& info) {
    return testNameOf(info.param.label);
}

}  // namespace torumek::fixtures
