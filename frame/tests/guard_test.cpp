// The command guard: refusals and errors of the data layer reach their box as before; a fault of the program is
// shown as an internal error and logged with the place of the guarded call.
#include "FrameTestSupport.h"

#include "data/Errors.h"
#include "frame/Guard.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Runs small throwing actions through frame::guarded and checks both of its outputs: the box texts
// collected in messages.log and the critical log lines collected in g_log. The fixture installs
// recordMessage as the Qt message handler for the length of a test, so what the guard logs lands
// in g_log. One test expects that list to stay empty, the other expects one entry per fault. Since
// both logs outlive a single case, the loops have to clear what they compare.
QStringList g_log;

// Keeps critical messages as "category: text", so a test can check the category too; messages of
// other levels are dropped and not printed.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtCriticalMsg)
        g_log << QString::fromUtf8(context.category) + QStringLiteral(": ") + text;
}

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        m_previous = qInstallMessageHandler(recordMessage);
    }
    // Puts back the handler that SetUp replaced, so later tests do not write into g_log.
    void TearDown() override { qInstallMessageHandler(m_previous); }

    frametest::RecordingMessages messages;

private:
    QtMessageHandler m_previous = nullptr;
};

TEST_F(GuardTest, RefusalsAndDataErrorsKeepTheirOwnBox)
{
    struct Case {
        const char* name;
        std::function<void()> action;
        // The expected return value of guarded: true when the action ran to its end, false when it
        // threw.
        bool ran;
        QStringList shown;
    };
    const std::vector<Case> cases = {
        {"runs to its end", [] {}, true, {}},
        {"a rule refused (its message is shown already)", [] { throw data::Abort(); }, false, {}},
        {"dataset misuse",
         [] { throw data::DatasetError(QStringLiteral("CDS_SaleMaster: Dataset not in edit or insert mode")); },
         false,
         {QStringLiteral("error: CDS_SaleMaster: Dataset not in edit or insert mode")}},
        {"conversion",
         [] { throw data::ConversionError(QStringLiteral("'abc' is not a valid integer value")); },
         false,
         {QStringLiteral("error: 'abc' is not a valid integer value")}},
        {"database", [] { throw data::DbError(QStringLiteral("lock conflict on no wait transaction"), -901); }, false,
         {QStringLiteral("error: lock conflict on no wait transaction")}},
    };
    for (const Case& c : cases) {
        messages.log.clear();
        EXPECT_EQ(frame::guarded(messages, c.action), c.ran) << c.name;
        EXPECT_EQ(messages.log, c.shown) << c.name;
    }
    // The loop never clears g_log, so this single check covers the five cases.
    EXPECT_TRUE(g_log.isEmpty()) << qPrintable(g_log.join(u'\n'));
}

TEST_F(GuardTest, AFaultIsShownAsAnInternalErrorAndLoggedWhereItHappened)
{
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* what;
        const char* type;
    };
    // The expected type is that of the thrown object: std::out_of_range must not be logged as its
    // base std::logic_error, and a thrown int, which has no what(), still gives its type beside
    // "unknown exception".
    const std::vector<Case> cases = {
        {"a logic error", [] { throw std::logic_error("line index out of step with the grid"); },
         "line index out of step with the grid", "std::logic_error"},
        {"a standard library check", [] { (void)std::vector<int>(2).at(5); }, "vector::_M_range_check",
         "std::out_of_range"},
        {"not a standard exception", [] { throw 42; }, "unknown exception", "int"},
    };
    for (const Case& c : cases) {
        messages.log.clear();
        g_log.clear();
        // Must stay directly above the guarded call, or the expected place is off.
        const int line = __LINE__ + 1;
        const bool ran = frame::guarded(messages, c.action);
        const QString place = QStringLiteral("frame/tests/guard_test.cpp:%1").arg(line);

        EXPECT_FALSE(ran) << c.name;
        // Stops the test here, as first() below needs a non-empty list.
        ASSERT_EQ(messages.log.size(), 1) << c.name;
        const QString shown = messages.log.first();
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8("error: 內部錯誤："))) << qPrintable(shown);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.what))) << qPrintable(shown);
        EXPECT_TRUE(shown.contains(place)) << qPrintable(shown);

        ASSERT_EQ(g_log.size(), 1) << c.name;
        const QString logged = g_log.first();
        EXPECT_TRUE(logged.startsWith(QStringLiteral("orvane.fault: Internal error in "))) << qPrintable(logged);
        EXPECT_TRUE(logged.contains(place)) << qPrintable(logged);
        // For the first case this looks for "): std::logic_error: ", the type between the place
        // and the message.
        EXPECT_TRUE(logged.contains(QStringLiteral("): %1: ").arg(QLatin1String(c.type)))) << qPrintable(logged);
        EXPECT_TRUE(logged.contains(QString::fromUtf8(c.what))) << qPrintable(logged);
    }
}

} // namespace
