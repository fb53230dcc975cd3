// Code page 950: which characters a text column may hold, their byte counts and cutting at whole characters.
#include "data/Codepage950.h"

#include <gtest/gtest.h>

using namespace data;

TEST(Cp950, CharactersHeldAndRefused)
{
    struct Case { const char* text; const char* firstBad; };
    const Case cases[] = {
        {"ABC 123", ""},
        {"中文字", ""},
        {"～", ""},       // U+FF5E, typed by Taiwanese input methods
        {"‧", ""},        // U+2027
        {"裏碁銹恒", ""}, // present in code page 950 though missing from older Big5 tables
        {"€", ""},
        {"A😀B", "😀"},   // a surrogate pair is named whole
        {"商品\U00020000", "\U00020000"},
        {"简体", "简"},
        {"é", "é"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(cp950::firstUnencodable(text), QString::fromUtf8(c.firstBad)) << c.text;
        EXPECT_EQ(cp950::canEncode(text), *c.firstBad == 0) << c.text;
    }
}

TEST(Cp950, ByteLengthAndTruncation)
{
    struct Case { const char* text; int bytes; int maxBytes; const char* cut; };
    const Case cases[] = {
        {"中文字", 6, 5, "中文"},      // never half a character
        {"中文字", 6, 6, "中文字"},
        {"中文字", 6, 1, ""},
        {"A中B文", 6, 4, "A中B"},
        {"AB中", 4, 3, "AB"},
        {"ABCDE", 5, 3, "ABC"},
        {"", 0, 3, ""},
        {"～‧", 4, 2, "～"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(cp950::byteLength(text), c.bytes) << c.text;
        EXPECT_EQ(cp950::truncateToBytes(text, c.maxBytes), QString::fromUtf8(c.cut)) << c.text;
    }
}

TEST(Cp950, EncodeDecodeRoundTrip)
{
    const QString text = QString::fromUtf8("銷售A～‧裏");
    const QByteArray bytes = cp950::encode(text);
    EXPECT_EQ(bytes.size(), 11);
    EXPECT_EQ(bytes.left(2), QByteArray("\xBE\x50", 2));   // 銷
    EXPECT_EQ(cp950::decode(bytes), text);
}
