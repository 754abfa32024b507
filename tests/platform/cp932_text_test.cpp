// ソ is 83 5C and 表 95 5C (a backslash as second byte), ア is 83 41 (an
// 'A'): a byte-wise test would find parts of characters that are not there.
#include "platform/cp932_text.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"

namespace torumek {
namespace {

TEST(Cp932Text, CountsAndCutsWholeCharacters) {
    const Bytes name = sj("Sあいう.INI");
    EXPECT_EQ(characterCount(name), 8u);
    EXPECT_EQ(charactersAt(name, 1, 6), sj("あいう.IN"));
    EXPECT_EQ(charactersAt(name, 6, 6), "NI");
    EXPECT_EQ(charactersAt(name, 9, 6), "");
    EXPECT_EQ(lastCharacters(sj("表計算.表示"), 3), sj(".表示"));
    EXPECT_EQ(lastCharacters("AB", 3), "AB");
    // A lone lead byte at the end is a character of its own.
    const Bytes cut = "AB\x83";
    EXPECT_EQ(characterCount(cut), 3u);
    EXPECT_EQ(lastCharacters(cut, 1), "\x83");
    EXPECT_EQ(skipCharacters(sj("ソA"), 0, 1), 2u);
}

TEST(Cp932Text, FindsTextOnlyOnCharacterBoundaries) {
    EXPECT_EQ(findText(sj("ソフト\\X"), "\\"), 6u);
    EXPECT_FALSE(containsText(sj("ソフト"), "\\"));
    EXPECT_FALSE(containsText(sj("ア"), "A"));
    EXPECT_TRUE(containsText(sj("アA"), "A"));
    EXPECT_EQ(findText(sj("表.表.x"), ".", 3), 5u);
    EXPECT_EQ(findText("abc", ""), 0u);
    EXPECT_EQ(findText("abc", "abcd"), std::string_view::npos);
}

TEST(Cp932Text, UpperCasesOnlySingleByteLetters) {
    EXPECT_EQ(upperAscii(sj("ソフト.txt")), sj("ソフト.TXT"));
    // チ is 83 60 and ヂ 83 61: the 'a' of a trail byte stays.
    EXPECT_EQ(upperAscii(sj("ヂa")), sj("ヂA"));
    EXPECT_EQ(upperAscii("new.lst"), "NEW.LST");
}

}  // namespace
}  // namespace torumek
