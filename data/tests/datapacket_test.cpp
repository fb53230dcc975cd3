// Dataset files: reading each field type, refusing malformed files clearly, and writing files that read back.
#include "data/DataPacket.h"

#include "data/Dataset.h"
#include "data/Errors.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using data::DataPacket;
using data::FieldType;
using data::FileError;

namespace {

// The arguments are pasted in as they are, so callers write entities such as &amp; themselves and
// can pass broken markup on purpose. The declaration names no encoding, which XML reads as UTF-8.
QByteArray packet(const QByteArray& fields, const QByteArray& rows)
{
    return "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields
           + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

// The type name goes in front so that values of different types do not compare equal: an int 42
// gives "int:42" and a double 42 gives "double:42". An empty string gives "QString:", which keeps
// it apart from the "<null>" of an invalid variant.
std::string text(const QVariant& value)
{
    if (!value.isValid())
        return "<null>";
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(value.typeName()), value.toString()).toStdString();
}

class DataPacketFileTest : public ::testing::Test {
protected:
    // The local QFile is closed by its destructor on return, so the bytes are flushed before the
    // caller can open the path. Writing the same name again replaces the earlier content.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

// --- Values of each field type ----------------------------------------------------------------------------

struct ValueCase {
    const char* fieldType;
    const char* fileText;
    QVariant expected;   // invalid: the file is refused
    // An invalid expected value does not settle this by itself: the empty i4 is accepted and reads
    // as null, so refusal needs its own flag.
    bool refused = false;
};

TEST(DataPacketValues, EachTypeReadsAsTheDatasetHoldsIt)
{
    // The refused numbers sit just outside what the type can hold: 40000 is above the i2 limit of
    // 32767, 2147483648 is one above the i4 limit, and 9007199254740993 is 2^53 + 1, which a
    // double would round to ...992. In a dateTime the last three digits are milliseconds, so
    // 10:20:30500 reads as 10:20:30.500, while 000 is left out of the text. Booleans are brought
    // to True or False whatever the case of the letters in the file.
    const ValueCase cases[] = {
        {"string", "abc", QStringLiteral("abc")},
        {"string", "", QString(""), false},   // present but empty text stays text
        {"wstring", "中文", QStringLiteral("中文")},
        {"i2", "-32768", -32768},
        {"i2", "40000", {}, true},
        {"i4", "42", 42},
        {"i4", "-7", -7},
        {"i4", "2147483648", {}, true},
        {"i4", "abc", {}, true},
        {"i4", "1.5", {}, true},
        {"i4", "", {}, false},                   // an empty number is empty, not an error
        {"i8", "123", 123.0},
        {"i8", "9007199254740993", {}, true},    // beyond what a double holds exactly
        {"r8", "1.5E-3", 0.0015},
        {"r8", "-12.25", -12.25},
        {"r8", "nan", {}, true},
        {"r8", "1,5", {}, true},
        {"fixed", "12.34", 12.34},
        {"boolean", "TRUE", QStringLiteral("True")},
        {"boolean", "false", QStringLiteral("False")},
        {"boolean", "yes", {}, true},
        {"date", "20050329", QStringLiteral("2005/03/29")},
        {"date", "20050230", {}, true},
        {"date", "2005/03/29", {}, true},
        {"dateTime", "20050329T10:20:30000", QStringLiteral("2005/03/29 10:20:30")},
        {"dateTime", "20050329T10:20:30500", QStringLiteral("2005/03/29 10:20:30.500")},
        {"dateTime", "20050329", QStringLiteral("2005/03/29 00:00:00")},
        {"dateTime", "20050329T25:00:00000", {}, true},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.fieldType) + " '" + c.fileText + "'");
        // One field V and one row holding it, so a refusal can only concern the value under test.
        const QByteArray bytes = packet(QByteArray("<FIELD attrname=\"V\" fieldtype=\"") + c.fieldType + "\"/>",
                                        QByteArray("<ROW V=\"") + c.fileText + "\"/>");
        if (c.refused) {
            try {
                data::parseDataPacket(bytes, QStringLiteral("Values.dat"));
                ADD_FAILURE() << "accepted";
            } catch (const FileError& e) {
                // The message names the file, the field and the value, so the user can find the fault.
                EXPECT_TRUE(e.message().contains(QStringLiteral("Values.dat"))) << e.what();
                EXPECT_TRUE(e.message().contains(QStringLiteral("'V'"))) << e.what();
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.fileText))) << e.what();
            }
            // A refused case has no packet to compare, so it ends here.
            continue;
        }
        const DataPacket read = data::parseDataPacket(bytes, QStringLiteral("Values.dat"));
        ASSERT_EQ(read.rows.size(), 1);
        // Comparing through text() checks the type as well as the value: i4 has to arrive as an
        // int, while i8 and fixed have to arrive as doubles.
        EXPECT_EQ(text(read.rows.at(0).at(0)), text(c.expected));
        EXPECT_EQ(read.rows.at(0).at(0).isNull(), c.expected.isNull());
    }
}

TEST(DataPacketValues, FieldTypesMapOntoDatasetFields)
{
    struct Case {
        const char* field;
        FieldType type;
        int size;
    };
    // Types without a dataset counterpart become text, sized for the longest form they are held
    // in: 5 for "False", 10 for "2005/03/29" and 23 for "2005/03/29 10:20:30.500". The size of a
    // numeric field is 0 even when the file gives a WIDTH, as the fixed case with 18 shows. An i8
    // becomes Float, which matches its values being held as doubles.
    const Case cases[] = {
        {R"(<FIELD attrname="A" fieldtype="string" WIDTH="50"/>)", FieldType::Text, 50},
        {R"(<FIELD attrname="A" fieldtype="wstring" WIDTH="20"/>)", FieldType::Text, 20},
        {R"(<FIELD attrname="A" fieldtype="i2"/>)", FieldType::Integer, 0},
        {R"(<FIELD attrname="A" fieldtype="i4"/>)", FieldType::Integer, 0},
        {R"(<FIELD attrname="A" fieldtype="i8"/>)", FieldType::Float, 0},
        {R"(<FIELD attrname="A" fieldtype="r8"/>)", FieldType::Float, 0},
        {R"(<FIELD attrname="A" fieldtype="fixed" WIDTH="18" DECIMALS="4"/>)", FieldType::Float, 0},
        {R"(<FIELD attrname="A" fieldtype="boolean"/>)", FieldType::Text, 5},
        {R"(<FIELD attrname="A" fieldtype="date"/>)", FieldType::Text, 10},
        {R"(<FIELD attrname="A" fieldtype="dateTime"/>)", FieldType::Text, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // There are no rows here, so the definitions have to come from the metadata alone.
        const QList<data::FieldDef> defs = data::parseDataPacket(packet(c.field, ""), QStringLiteral("x")).fieldDefs();
        ASSERT_EQ(defs.size(), 1);
        EXPECT_EQ(defs.at(0).name, QStringLiteral("A"));
        EXPECT_EQ(defs.at(0).type, c.type);
        EXPECT_EQ(defs.at(0).size, c.size);
    }
}

// --- Whole files ------------------------------------------------------------------------------------------

TEST_F(DataPacketFileTest, RightsFileWithAbsentValuesEscapesAndRowStates)
{
    // RowState is an attribute of the row but not a declared field, so it must neither become a
    // column nor be refused. The line break is written as &#13;&#10; because an XML parser turns a
    // literal one inside an attribute into a space. The second row leaves out three of the four
    // fields.
    const QByteArray bytes = packet(
        R"(<FIELD attrname="Form_name" fieldtype="string" WIDTH="50"/><FIELD attrname="S_INSERT" fieldtype="i4"/>)"
        R"(<FIELD attrname="S_EDIT" fieldtype="i4"/><FIELD attrname="NOTE" fieldtype="string" WIDTH="40"/>)",
        R"(<ROW RowState="4" Form_name="FormOrvane" S_INSERT="1" S_EDIT="2" NOTE="a&amp;b &lt;c&gt; &quot;q&quot;&#13;&#10;x"/>)"
        R"(<ROW Form_name="FormOther"/>)");
    const DataPacket read = data::readDataPacket(write(QStringLiteral("Power.dat"), bytes));

    // Four, although the first row carries five attributes: the declared fields decide the
    // columns.
    ASSERT_EQ(read.columns.size(), 4);
    ASSERT_EQ(read.rows.size(), 2);
    EXPECT_EQ(read.rows[0][0].toString(), QStringLiteral("FormOrvane"));
    EXPECT_EQ(read.rows[0][1], QVariant(1));
    EXPECT_EQ(read.rows[0][2], QVariant(2));
    EXPECT_EQ(read.rows[0][3].toString(), QStringLiteral("a&b <c> \"q\"\r\nx"));
    // Starts at 1 because Form_name, column 0, is the one value the second row has. The others
    // have to be invalid variants, not zeros or empty strings.
    for (int column = 1; column < 4; ++column)
        EXPECT_FALSE(read.rows[1][column].isValid()) << "column " << column << " should be empty";
}

TEST_F(DataPacketFileTest, ChineseTextInUtf8AndInBig5)
{
    const QString name = QStringLiteral("銷售配送單據維護");
    // Built without an XML declaration, so that each case below can put its own in front of the
    // same text.
    const QString body = QStringLiteral(R"(<DATAPACKET Version="2.0"><METADATA><FIELDS>)"
                                        R"(<FIELD attrname="TEMPPRODID" fieldtype="string" WIDTH="30"/>)"
                                        R"(<FIELD attrname="V_UNIT" fieldtype="string" WIDTH="10"/>)"
                                        R"(</FIELDS><PARAMS/></METADATA><ROWDATA>)"
                                        R"(<ROW TEMPPRODID="%1" V_UNIT="箱"/></ROWDATA></DATAPACKET>)")
                             .arg(name);
    struct Case {
        const char* label;
        QByteArray bytes;
    };
    QStringEncoder big5("Big5");
    // Qt offers Big5 only when built with ICU. Without the encoder the third case would have no
    // valid bytes, so the test stops here.
    ASSERT_TRUE(big5.isValid());
    // The same document three times, with the declaration matching the bytes that follow it.
    // Without a declaration the reader has to take UTF-8, the default of XML.
    const Case cases[] = {
        {"utf-8, no declaration", body.toUtf8()},
        {"utf-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body.toUtf8()},
        {"big5 declared", QByteArray("<?xml version=\"1.0\" encoding=\"Big5\" standalone=\"yes\"?>") + big5.encode(body)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const DataPacket read = data::readDataPacket(write(QStringLiteral("temppdt.dat"), c.bytes));
        ASSERT_EQ(read.rows.size(), 1);
        EXPECT_EQ(read.rows[0][0].toString(), name);
        EXPECT_EQ(read.rows[0][1].toString(), QStringLiteral("箱"));
    }
}

TEST_F(DataPacketFileTest, MalformedFilesNameTheFileAndTheFault)
{
    struct Case {
        const char* label;
        QByteArray bytes;
        const char* fault;   // a part of the message
    };
    // The truncated case drops the last 20 bytes of this. The closing tags </ROWDATA></DATAPACKET>
    // take 23, so "</R" is left over: the row itself is complete, and the file still has to be
    // refused.
    const QByteArray good = packet(R"(<FIELD attrname="A" fieldtype="i4"/>)", R"(<ROW A="1"/>)");
    // The fragment shows which check has to fire: "well-formed" for the XML itself, an element
    // name for a wrong structure, and the offending type, name or value for a bad field or row.
    // Rows ahead of the metadata are refused because their attributes cannot be interpreted before
    // the fields are known.
    const Case cases[] = {
        {"not xml", "S_INSERT=1\nS_EDIT=1\n", "well-formed"},
        {"empty", "", "well-formed"},
        {"truncated", good.left(good.size() - 20), "well-formed"},
        {"other root", "<?xml version=\"1.0\"?><RIGHTS><ROW/></RIGHTS>", "DATAPACKET"},
        {"no metadata", R"(<DATAPACKET Version="2.0"><ROWDATA><ROW A="1"/></ROWDATA></DATAPACKET>)", "METADATA"},
        {"no fields", R"(<DATAPACKET><METADATA><PARAMS/></METADATA><ROWDATA/></DATAPACKET>)", "FIELDS"},
        {"rows inside metadata", R"(<DATAPACKET><METADATA><ROWDATA><ROW A="1"/></ROWDATA></METADATA></DATAPACKET>)",
         "ROWDATA"},
        {"rows before metadata",
         R"(<DATAPACKET><ROWDATA><ROW A="1"/></ROWDATA><METADATA><FIELDS><FIELD attrname="A" fieldtype="i4"/></FIELDS></METADATA></DATAPACKET>)",
         "METADATA"},
        {"unknown fieldtype", packet(R"(<FIELD attrname="A" fieldtype="blob"/>)", ""), "blob"},
        {"field without name", packet(R"(<FIELD fieldtype="i4"/>)", ""), "attrname"},
        {"field twice", packet(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="A" fieldtype="i4"/>)", ""), "'A'"},
        {"bad width", packet(R"(<FIELD attrname="A" fieldtype="string" WIDTH="wide"/>)", ""), "wide"},
        {"bad i4 value", packet(R"(<FIELD attrname="S_EDIT" fieldtype="i4"/>)", R"(<ROW S_EDIT="x1"/>)"), "x1"},
        {"big5 bytes declared as utf-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" +
                                             packet(R"(<FIELD attrname="A" fieldtype="string"/>)", "<ROW A=\"\xa4\xa4\"/>"),
         "well-formed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The name is the same for all cases, so each pass overwrites the file of the one before.
        const QString path = write(QStringLiteral("Tolmex.dat"), c.bytes);
        try {
            data::readDataPacket(path);
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            // The full path is required, not just the file name, so the user can tell which copy
            // of the file is at fault.
            EXPECT_TRUE(e.message().contains(path)) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.fault))) << e.what();
        }
    }
}

TEST_F(DataPacketFileTest, HugeBadValueIsQuotedByItsBeginningOnly)
{
    // "x1" makes the value an invalid i4 from its start, and the 2 MiB of "y" after it would all
    // end up in a message that quoted the value whole.
    const QByteArray huge = "x1" + QByteArray(2 * 1024 * 1024, 'y');
    const QString path = write(QStringLiteral("Power.dat"),
                               packet(R"(<FIELD attrname="S_EDIT" fieldtype="i4"/>)", "<ROW S_EDIT=\"" + huge + "\"/>"));
    try {
        data::readDataPacket(path);
        FAIL() << "accepted";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.message().contains(path));
        EXPECT_TRUE(e.message().contains(QStringLiteral("'x1yyy"))) << e.what();
        // The length of the temporary path varies between machines, so it is allowed for
        // separately; everything else in the message, the quoted beginning included, has to stay
        // under 200 characters.
        EXPECT_LT(e.message().size(), path.size() + 200);
    }
}

TEST_F(DataPacketFileTest, MissingFileNamesTheFile)
{
    // The temporary folder is new for each test and nothing is written to it here, so the file
    // cannot exist.
    const QString path = m_dir.filePath(QStringLiteral("Power.dat"));
    try {
        data::readDataPacket(path);
        FAIL() << "accepted";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
    }
}

// --- Writing ----------------------------------------------------------------------------------------------

TEST_F(DataPacketFileTest, WrittenFileReadsBackTheSame)
{
    DataPacket original;
    // Each entry is name, file type and width, and the ten columns cover every type the reading
    // tests accept.
    original.columns = {
        {QStringLiteral("NAME"), QStringLiteral("string"), 40},  {QStringLiteral("WNAME"), QStringLiteral("wstring"), 20},
        {QStringLiteral("QTY"), QStringLiteral("i4"), 0},         {QStringLiteral("SMALL"), QStringLiteral("i2"), 0},
        {QStringLiteral("BIG"), QStringLiteral("i8"), 0},         {QStringLiteral("PRICE"), QStringLiteral("r8"), 0},
        {QStringLiteral("AMT"), QStringLiteral("fixed"), 0},      {QStringLiteral("FLAG"), QStringLiteral("boolean"), 0},
        {QStringLiteral("DAY"), QStringLiteral("date"), 0},       {QStringLiteral("AT"), QStringLiteral("dateTime"), 0},
    };
    // The first row holds what is easily lost on the way: markup characters, both kinds of quote,
    // and a line break and tab that a parser would turn into spaces unless they are escaped. The
    // sum 0.1 + 0.2 is 0.30000000000000004, so a writer that rounds would give back 0.3. The
    // second row sets an empty string beside nulls, which have to stay different, and uses a leap
    // day. Dates are given in the dataset's form with slashes, not in the file's form 20050329.
    original.rows = {
        {QStringLiteral("箱 & <x> \"y\" 'z'\r\n\tend"), QStringLiteral("中文"), 5, -3, 1234567890123.0, 0.1 + 0.2, 12.34,
         QStringLiteral("True"), QStringLiteral("2005/03/29"), QStringLiteral("2005/03/29 10:20:30.500")},
        {QString(""), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("False"),
         QVariant(), QStringLiteral("2024/02/29 00:00:00")},
    };
    const QString path = m_dir.filePath(QStringLiteral("temppdt.dat"));
    data::writeDataPacket(path, original);
    const DataPacket read = data::readDataPacket(path);

    // Has to be an ASSERT, since the loop below indexes the columns read by the count of the
    // original; the same goes for the rows further down.
    ASSERT_EQ(read.columns.size(), original.columns.size());
    for (qsizetype i = 0; i < original.columns.size(); ++i) {
        EXPECT_EQ(read.columns[i].name, original.columns[i].name);
        EXPECT_EQ(read.columns[i].fieldType, original.columns[i].fieldType);
        // Most widths here are 0, and that has to come back as 0 too, not as some default for the
        // type.
        EXPECT_EQ(read.columns[i].width, original.columns[i].width);
    }
    ASSERT_EQ(read.rows.size(), original.rows.size());
    for (qsizetype r = 0; r < original.rows.size(); ++r) {
        for (qsizetype c = 0; c < original.columns.size(); ++c) {
            SCOPED_TRACE(original.columns[c].name.toStdString());
            EXPECT_EQ(text(read.rows[r][c]), text(original.rows[r][c]));
        }
    }
}

TEST_F(DataPacketFileTest, UnwritableValueIsRefusedAndKeepsTheOldFile)
{
    DataPacket good;
    good.columns = {{QStringLiteral("A"), QStringLiteral("i4"), 0}};
    good.rows = {{1}};
    const QString path = m_dir.filePath(QStringLiteral("Tolmex.dat"));
    // This valid file is the one that has to survive each refused write below.
    data::writeDataPacket(path, good);

    struct Case {
        const char* label;
        DataPacket packet;
    };
    // Each packet is a list of columns followed by a list of rows. The unknown type and the
    // repeated field have no rows, so they have to be refused from the columns alone. 70000 is
    // above the i2 limit of 32767, "A B" contains a space and so cannot be an attribute name, and
    // XML 1.0 does not allow the character \x01 even as a reference.
    const Case cases[] = {
        {"text in a number", {{{QStringLiteral("A"), QStringLiteral("i4"), 0}}, {{QStringLiteral("abc")}}}},
        {"out of range", {{{QStringLiteral("A"), QStringLiteral("i2"), 0}}, {{70000}}}},
        {"not a date", {{{QStringLiteral("A"), QStringLiteral("date"), 0}}, {{QStringLiteral("29.03.2005")}}}},
        {"control character", {{{QStringLiteral("A"), QStringLiteral("string"), 0}}, {{QStringLiteral("a\x01")}}}},
        {"unknown type", {{{QStringLiteral("A"), QStringLiteral("blob"), 0}}, {}}},
        {"too many values", {{{QStringLiteral("A"), QStringLiteral("i4"), 0}}, {{1, 2}}}},
        {"name that is no attribute", {{{QStringLiteral("A B"), QStringLiteral("i4"), 0}}, {{1}}}},
        {"field twice", {{{QStringLiteral("A"), QStringLiteral("i4"), 0}, {QStringLiteral("A"), QStringLiteral("i4"), 0}}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            data::writeDataPacket(path, c.packet);
            ADD_FAILURE() << "written";
        } catch (const FileError& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.what();
        }
        // Read again after each case: a writer that emptied the target before it met the bad value
        // would leave nothing to read here.
        const DataPacket kept = data::readDataPacket(path);
        ASSERT_EQ(kept.rows.size(), 1);
        EXPECT_EQ(kept.rows[0][0], QVariant(1));
    }
}

// --- Into a dataset ---------------------------------------------------------------------------------------

TEST_F(DataPacketFileTest, LoadFromFileOpensTheDatasetWithTheFilesColumns)
{
    const QString path = write(QStringLiteral("Power.dat"),
                               packet(R"(<FIELD attrname="Form_name" fieldtype="string" WIDTH="50"/>)"
                                      R"(<FIELD attrname="S_BROWSE" fieldtype="i4"/>)",
                                      R"(<ROW Form_name="FormOrvane" S_BROWSE="1"/><ROW Form_name="FormX"/>)"));
    // No fields are added beforehand, so the names, types and sizes checked below can only come
    // from the file.
    data::Dataset power(QStringLiteral("CDS_Power"));
    data::loadFromFile(power, path);

    ASSERT_TRUE(power.isActive());
    EXPECT_EQ(power.fieldNames(), QStringList({QStringLiteral("Form_name"), QStringLiteral("S_BROWSE")}));
    EXPECT_EQ(power.fieldByName(QStringLiteral("S_BROWSE")).type(), FieldType::Integer);
    EXPECT_EQ(power.fieldByName(QStringLiteral("Form_name")).size(), 50);
    ASSERT_EQ(power.recordCount(), 2);
    // The values are read without moving first, so loading has to leave the dataset on its first
    // record.
    EXPECT_EQ(power.fieldByName(QStringLiteral("Form_name")).asString(), QStringLiteral("FormOrvane"));
    EXPECT_EQ(power.fieldByName(QStringLiteral("S_BROWSE")).asInteger(), 1);
    // Positions count from 0: this is S_BROWSE of the second row, which the file leaves out. In
    // the first row the same column holds 1.
    EXPECT_TRUE(power.valueAt(1, 1).isNull());
    // A column the file lacks is named together with the file, not the dataset.
    try {
        power.fieldByName(QStringLiteral("S_EDIT"));
        ADD_FAILURE() << "found";
    } catch (const data::DatasetError& e) {
        // The text is compared whole, so the path has to stand where the dataset's own name,
        // CDS_Power, would otherwise be expected.
        EXPECT_EQ(e.message(), path + QStringLiteral(": Field 'S_EDIT' not found"));
    }

    // Loading again (as each window creation does) replaces what the dataset held.
    data::loadFromFile(power, write(QStringLiteral("Power.dat"),
                                    packet(R"(<FIELD attrname="Form_name" fieldtype="string" WIDTH="50"/>)",
                                           R"(<ROW Form_name="Only"/>)")));
    // Adding to the two rows already held would give 3.
    EXPECT_EQ(power.recordCount(), 1);
}
