#pragma once
// Table tests: each row of a TEST_P table carries a `label` that names it in
// the test's name (letters, digits and "_" only), so a row can be run and
// reported on its own (--gtest_filter=*/RowLabel).
#include <gtest/gtest.h>

#include <string>

namespace torumek::testing {

template <class Row>
std::string rowLabel(const ::testing::TestParamInfo<Row>& info) {
    return info.param.label;
}

}  // namespace torumek::testing
