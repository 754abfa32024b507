// The type a value's data names by how it opens, as the JSON report gives it,
// and the name of a type number, as the readable form shows it.
#include <gtest/gtest.h>

#include <string>

#include "registry/registry_data.h"
#include "registry/registry_readable.h"
#include "support/table_rows.h"

namespace {

using torumek::readableRegistryData;
using torumek::registryTypeOf;

struct TypeRow {
    const char* label;
    const char* data;
    const char* type;
    const char* readable;
};

class RegistryType : public ::testing::TestWithParam<TypeRow> {};

TEST_P(RegistryType, NamesTheTypeTheDataOpensWith) {
    const TypeRow& row = GetParam();
    EXPECT_EQ(registryTypeOf(row.data), row.type);
    EXPECT_EQ(readableRegistryData(row.data), row.readable);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RegistryType,
    ::testing::Values(TypeRow{"plain string", "\"a\"", "REG_SZ", "REG_SZ \"a\""},
                      TypeRow{"expandable string", "str(2):\"%P%\"", "REG_EXPAND_SZ", "REG_EXPAND_SZ \"%P%\""},
                      TypeRow{"expandable as hex", "hex(2):41,00,00,00", "REG_EXPAND_SZ", "REG_EXPAND_SZ \"A\""},
                      TypeRow{"string list", "str(7):\"a\\0b\\0\"", "REG_MULTI_SZ", "REG_MULTI_SZ [\"a\", \"b\"]"},
                      TypeRow{"string list as hex", "hex(7):41,00,00,00", "REG_MULTI_SZ", "REG_MULTI_SZ [\"A\"]"},
                      TypeRow{"dword", "dword:00000010", "REG_DWORD", "REG_DWORD 0x00000010 (16)"},
                      TypeRow{"binary", "hex:01,02", "REG_BINARY", "REG_BINARY 01 02"},
                      TypeRow{"qword", "hex(b):01,00,00,00,00,00,00,00", "REG_QWORD",
                              "REG_QWORD 0x0000000000000001 (1)"},
                      TypeRow{"none", "hex(0):ff", "REG_NONE", "REG_NONE ff"},
                      TypeRow{"type without a name", "hex(1f):ab", "hex(1f)", "type 0x1f ab"},
                      // A string type Wine writes no str(N) form for stays unnamed, and
                      // what has no form of Wine's stays as it is.
                      TypeRow{"string of another type", "str(1):\"a\"", "", "REG_SZ \"a\""},
                      TypeRow{"no form", "junk", "", "junk"}),
    torumek::fixtures::rowLabel<TypeRow>);

TEST(RegistryTypeName, HasANameOnlyForTheTypesWineNames) {
    EXPECT_STREQ(torumek::registryTypeName(1), "REG_SZ");
    EXPECT_STREQ(torumek::registryTypeName(11), "REG_QWORD");
    EXPECT_EQ(torumek::registryTypeName(5), nullptr);
}

}  // namespace
