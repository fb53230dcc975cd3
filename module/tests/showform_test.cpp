// ShowForm through the host stand-in: errors that end the call, closing, repeated calls, and a host without widgets.
#include "support/HostFolder.h"
#include "support/HostRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

using hosttest::HostRun;

// One host installation for the suite, laid out as users get it; each test leaves it as it found it.
class ShowForm : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(s_dir->path(), QStringLiteral("empty")));
        // The programs under test, whatever make-host-folder found to copy.
        ASSERT_TRUE(hosttest::copyExecutable(QStringLiteral(ORVANE_HOST_EXE), s_dir->filePath("orvane-host")));
        ASSERT_TRUE(hosttest::copyExecutable(QStringLiteral(ORVANE_MODULE), s_dir->filePath("libOrvane.so")));
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    static std::unique_ptr<QTemporaryDir> s_dir;
};
std::unique_ptr<QTemporaryDir> ShowForm::s_dir;

// A missing settings file ends the call: the error is shown in a message box naming the file, ShowForm returns 0
// and the host lives on.
TEST_F(ShowForm, MissingFileEndsTheCallWithAMessage)
{
    for (const char* name : {"Power.dat", "Tolmex.dat"}) {
        SCOPED_TRACE(name);
        const QString path = s_dir->filePath(QString::fromLatin1(name));
        const QString aside = path + QStringLiteral(".aside");
        ASSERT_TRUE(QFile::rename(path, aside));
        const HostRun run = hosttest::runHost(s_dir->path(), {R"({"message":"*","answer":"ok"})", R"({"returned":0})"});
        ASSERT_TRUE(QFile::rename(aside, path));
        EXPECT_EQ(run.exitCode, 0) << run.rawOutput.constData() << run.errors.constData();
        ASSERT_EQ(run.steps.size(), 2) << run.rawOutput.constData();
        EXPECT_TRUE(run.steps.at(0).value("message").toString().contains(QString::fromLatin1(name)))
            << run.rawOutput.constData();
        EXPECT_TRUE(run.steps.at(1).value("ok").toBool());
    }
}

// Two calls in a row each open a fresh window, and closing it by its frame returns 0.
TEST_F(ShowForm, ClosingReturnsZeroAndASecondCallOpensAgain)
{
    const HostRun run = hosttest::runHost(
        s_dir->path(),
        {R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護"}})", R"({"close":true})", R"({"returned":0})",
         R"({"expect":{"widget":"FormOrvane","visible":true}})", R"({"close":true})", R"({"returned":0})"},
        {QStringLiteral("--calls"), QStringLiteral("2")});
    EXPECT_EQ(run.exitCode, 0) << run.rawOutput.constData() << run.errors.constData();
    ASSERT_EQ(run.steps.size(), 6) << run.rawOutput.constData();
    for (const QJsonObject& step : run.steps)
        EXPECT_TRUE(step.value("ok").toBool()) << QJsonDocument(step).toJson().constData();
}

// Without QApplication there is no one to show anything to: 0, and not a word on either stream.
TEST(ShowFormWithoutApplication, ReturnsZeroSilently)
{
    QProcess probe;
    probe.start(QStringLiteral(NOAPP_PROBE), {QStringLiteral(ORVANE_MODULE)});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_TRUE(probe.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(probe.readAllStandardError().isEmpty());
}

} // namespace
