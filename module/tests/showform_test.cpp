// ShowForm through the host stand-in: errors that end the call, closing, repeated calls, and a host without widgets.
#include "host/tests/HostRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using hosttest::HostRun;

const char kPowerDat[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="Form_name" fieldtype="string" WIDTH="20"/><FIELD attrname="S_INSERT" fieldtype="i4"/><FIELD attrname="S_DELETE" fieldtype="i4"/><FIELD attrname="S_EDIT" fieldtype="i4"/><FIELD attrname="S_POST" fieldtype="i4"/><FIELD attrname="S_BROWSE" fieldtype="i4"/><FIELD attrname="S_PRINT" fieldtype="i4"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW Form_name="FormOrvane" S_INSERT="1" S_DELETE="1" S_EDIT="1" S_POST="1" S_BROWSE="1" S_PRINT="1"/></ROWDATA></DATAPACKET>
)";

// A host folder: the real installation layout when the bill window is in, else the files the placeholder checks.
class ShowForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
#ifdef ORVANE_REAL_WINDOW
        QProcess layout;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANE_BUILD_DIR"), QStringLiteral(ORVANE_BINARY_DIR));
        layout.setProcessEnvironment(env);
        layout.start(QStringLiteral(ORVANE_SOURCE_DIR "/scripts/make-host-folder"),
                     {m_dir.path(), QStringLiteral("--data"), QStringLiteral("empty")});
        layout.waitForFinished(600000);
        if (layout.exitCode() != 0)
            GTEST_SKIP() << "make-host-folder failed: " << layout.readAllStandardError().constData();
#else
        writeFile(QStringLiteral("Power.dat"), kPowerDat);
        writeFile(QStringLiteral("Tolmex.dat"), "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"/>\n");
#endif
        ASSERT_TRUE(hosttest::copyExecutable(QStringLiteral(ORVANE_HOST_EXE), m_dir.filePath("orvane-host")));
        ASSERT_TRUE(hosttest::copyExecutable(QStringLiteral(ORVANE_MODULE), m_dir.filePath("libOrvane.so")));
    }

    void writeFile(const QString& name, const char* text)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir m_dir;
};

// A missing settings file ends the call: the error is shown in a message box naming the file, ShowForm returns 0
// and the host lives on.
TEST_F(ShowForm, MissingFileEndsTheCallWithAMessage)
{
    for (const char* name : {"Power.dat", "Tolmex.dat"}) {
        SCOPED_TRACE(name);
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        const QString aside = path + QStringLiteral(".aside");
        ASSERT_TRUE(QFile::rename(path, aside));
        const HostRun run = hosttest::runHost(m_dir.path(), {R"({"message":"*","answer":"ok"})", R"({"returned":0})"});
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
        m_dir.path(),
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
