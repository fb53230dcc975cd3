// Search.ini: defaults when absent, one section per dialog, texts kept as typed.
#include "search/RememberedChoices.h"

#include "data/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using search::RememberedChoices;

namespace {

// Covers the two ways a value can be absent: no file at all, then a file whose bill section lacks
// one key and holds an unusable value for another.
TEST(RememberedChoices, MissingFileSectionOrKeyGiveTheDefaults)
{
    QTemporaryDir dir;
    const QString path = search::searchIniPath(dir.path());
    const auto none = RememberedChoices::read(path, search::kBillSection);
    EXPECT_EQ(none.combo, 0);
    EXPECT_EQ(none.radio, 0);
    EXPECT_EQ(none.edit, QString());
    EXPECT_FALSE(QFile::exists(path));   // reading creates nothing

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Combo=4 stands in the product section, so a bill read that ignored sections would give 4
    // instead of 0. Radio=abc falls back to 0 without spoiling Edit, which still comes back as
    // 2004.
    file.write("[SAL_PROD]\nCombo=4\n[SAL_BILL]\nRadio=abc\nEdit=2004\n");
    file.close();
    const auto partial = RememberedChoices::read(path, search::kBillSection);
    EXPECT_EQ(partial.combo, 0);
    EXPECT_EQ(partial.radio, 0);   // not a number
    EXPECT_EQ(partial.edit, "2004");
}

// The second write must add its section without dropping the first. The -1 is a combo box's index
// for "nothing selected" and has to survive as such, not turn into the default 0.
TEST(RememberedChoices, WritingCreatesTheFileAndKeepsTheOtherSection)
{
    QTemporaryDir dir;
    const QString path = search::searchIniPath(dir.path());
    RememberedChoices{3, 1, "A00"}.write(path, search::kProductSection);
    RememberedChoices{-1, 2, QString::fromUtf8("大安")}.write(path, search::kBillSection);

    const auto prod = RememberedChoices::read(path, search::kProductSection);
    EXPECT_EQ(prod.combo, 3);
    EXPECT_EQ(prod.radio, 1);
    EXPECT_EQ(prod.edit, "A00");
    const auto bill = RememberedChoices::read(path, search::kBillSection);
    EXPECT_EQ(bill.combo, -1);
    EXPECT_EQ(bill.radio, 2);
    EXPECT_EQ(bill.edit, QString::fromUtf8("大安"));
}

TEST(RememberedChoices, DamagedOrUnwritableFileIsNamedWithWhatIsWrong)
{
    QTemporaryDir dir;
    const QString path = search::searchIniPath(dir.path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An unclosed section header, an unbalanced quote, a control character and bytes that are not
    // valid UTF-8.
    file.write("[SAL_BILL\nCombo=\"2\n\x01\xff\xfe=\\\n[");
    file.close();
    try {
        // Both outcomes are accepted: the write may pass, or throw an error that names the path
        // and is not a "Cannot write" one. Either way the choices must be readable afterwards.
        RememberedChoices{2, 1, "A"}.write(path, search::kBillSection);
    } catch (const data::FileError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
        EXPECT_FALSE(e.message().startsWith(QStringLiteral("Cannot write"))) << e.what();
    }
    const auto written = RememberedChoices::read(path, search::kBillSection);
    EXPECT_EQ(written.combo, 2);
    EXPECT_EQ(written.edit, "A");

    // A folder where the file should be cannot be written at all.
    QTemporaryDir blocked;
    const QString folder = search::searchIniPath(blocked.path());
    ASSERT_TRUE(QDir().mkpath(folder));
    try {
        // Reaching the next line means that no error was thrown, which fails the test.
        RememberedChoices{1, 1, "B"}.write(folder, search::kBillSection);
        ADD_FAILURE() << "a folder was written as a file";
    } catch (const data::FileError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot write"))) << e.what();
    }
}

TEST(RememberedChoices, SearchTextsComeBackExactly)
{
    QTemporaryDir dir;
    const QString path = search::searchIniPath(dir.path());
    // Characters with a meaning in INI files: a comma can split a value into a list, a semicolon
    // can start a comment, outer blanks can be trimmed, and "@Variant(" marks a serialized value
    // in Qt's settings.
    const char* texts[] = {"' or 1=1", "50%_off", "a;b", "a,b", " lead and trail ", "=x=", "[SAL_PROD]",
                           "@Variant(x)", "back\\slash", "\"quoted\"", "圍棋碁盤～折疊式"};
    for (const char* raw : texts) {
        const QString text = QString::fromUtf8(raw);
        RememberedChoices{1, 1, text}.write(path, search::kBillSection);
        EXPECT_EQ(RememberedChoices::read(path, search::kBillSection).edit, text) << raw;
    }
}

} // namespace
