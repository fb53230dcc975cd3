// A bill header and its line list with the line rules attached, over a fresh embedded database of a few products.
#pragma once

#include "bill/BillContext.h"
#include "bill/lines/LineRules.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "frame/Messages.h"
#include "support/TestDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace linetest {

// Answers for the user and remembers what the rules said.
class FakeMessages : public frame::Messages {
public:
    void plain(const QString& text) override { said << text; }
    void warning(const QString& text) override { said << text; }
    bool confirm(const QString& text) override { said << text; return answerYes; }
    void error(const QString& text) override { said << text; }
    QStringList said;
    bool answerYes = true;
};

struct Header {
    QString priceFlag = QStringLiteral("0");
    QVariant discount = 95.0;
    QString custId = QStringLiteral("C001");
    QString billDate = QStringLiteral("2024/01/10");
    QString taxKind = QStringLiteral("0");
};

class LineFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // Opens the header (browsed, or in edit state) and an empty line list, then hangs the rules.
    void openBill(const Header& header = {}, bool editing = true);

    // As the grid's guard does it: a refusal's own message is already shown; another error is shown as an error.
    bool assign(const char* field, const QVariant& value);
    bool typeCode(const QString& code);   // on the current line, or a new one when none is being edited
    bool post();
    bool newLine();

    data::Field& line(const char* name) const { return lines->fieldByName(QString::fromLatin1(name)); }
    double num(const char* name) const { return line(name).asFloat(); }
    QString text(const char* name) const { return line(name).asString(); }
    data::Field& head(const char* name) const { return master->fieldByName(QString::fromLatin1(name)); }

    static testsupport::TestDatabase* db;
    std::unique_ptr<data::Connection> reading;
    std::unique_ptr<data::Dataset> master;
    std::unique_ptr<data::Dataset> lines;
    FakeMessages messages;
    bill::BillContext context;
    std::unique_ptr<bill::LineRules> rules;
};

} // namespace linetest
