// The terminal dialog: a path typed into its box, the preview and the bad lines, and the transfer into temppdt.dat.
#include "outside/trosk/TroskDialog.h"

#include "data/DataPacket.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QAbstractItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>

using namespace trosk;

namespace {

// Drives the real dialog with simulated keys and clicks, using temporary folders for the exports
// and the installation. Each test writes a small export through the helper, puts its path in the
// box, reads it, and checks the widgets and the transfer's outcome. The program supplies its own
// main because widgets need a running QApplication.
QString writeText(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QString shownCell(const TroskDialog& dialog, int row, int column)
{
    return dialog.GridRecords->model()->index(row, column).data().toString();
}

} // namespace

TEST(TroskDialog, ReadsThePathTypedPreviewsAndTransfersTheGoodLines)
{
    QTemporaryDir installation;
    QTemporaryDir exports(QDir::tempPath() + QStringLiteral("/終端 匯出 XXXXXX"));
    const QString source = writeText(exports, QStringLiteral("盤點.txt"),
                                     QStringLiteral("A0001,2,打\nA0002,x\n\n2000000000015\nA0004,3,包\n").toUtf8());
    TroskDialog dialog(installation.path());
    dialog.show();
    EXPECT_FALSE(dialog.BtnTransfer->isEnabled());

    dialog.EditFile->setFocus();
    QTest::keyClicks(dialog.EditFile, QStringLiteral("unused"));
    dialog.EditFile->setText(source);
    QTest::keyClick(dialog.EditFile, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());   // Enter reads; it does not close the dialog

    ASSERT_EQ(dialog.GridRecords->model()->rowCount(), 3);
    EXPECT_EQ(shownCell(dialog, 0, 0), QStringLiteral("1"));
    EXPECT_EQ(shownCell(dialog, 0, 1), QStringLiteral("A0001"));
    EXPECT_EQ(shownCell(dialog, 0, 2), QStringLiteral("2"));
    EXPECT_EQ(shownCell(dialog, 0, 3), QStringLiteral("打"));
    EXPECT_EQ(shownCell(dialog, 1, 0), QStringLiteral("4"));
    ASSERT_EQ(dialog.ListBadLines->count(), 1);
    EXPECT_EQ(dialog.ListBadLines->item(0)->text(), QStringLiteral("第 2 行：A0002,x（數量不是數字）"));
    EXPECT_EQ(dialog.LabelSummary->text(), QStringLiteral("可轉入 3 筆，錯誤 1 筆"));
    ASSERT_TRUE(dialog.BtnTransfer->isEnabled());

    QTest::mouseClick(dialog.BtnTransfer, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const data::DataPacket written = data::readDataPacket(QDir(installation.path()).filePath(QStringLiteral("temppdt.dat")));
    ASSERT_EQ(written.rows.size(), 3);
    EXPECT_EQ(written.rows[0][0].toString(), QStringLiteral("A0001"));
    EXPECT_EQ(written.rows[1][0].toString(), QStringLiteral("2000000000015"));
    EXPECT_EQ(written.rows[2][2].toString(), QStringLiteral("包"));
}

TEST(TroskDialog, NothingToTransferUntilAReadableFileShowsRecords)
{
    QTemporaryDir installation;
    QTemporaryDir exports;
    TroskDialog dialog(installation.path());
    dialog.show();

    dialog.EditFile->setText(exports.filePath(QStringLiteral("missing.txt")));
    dialog.readFile();
    EXPECT_FALSE(dialog.BtnTransfer->isEnabled());
    EXPECT_TRUE(dialog.LabelSummary->text().startsWith(QStringLiteral("無法讀取 "))) << dialog.LabelSummary->text().toStdString();

    dialog.EditFile->setText(writeText(exports, QStringLiteral("bad.txt"), ",1\nA0001,y\n"));
    dialog.readFile();
    EXPECT_EQ(dialog.ListBadLines->count(), 2);
    EXPECT_FALSE(dialog.BtnTransfer->isEnabled());

    dialog.EditFile->setText(writeText(exports, QStringLiteral("good.txt"), "A0001\n"));
    dialog.readFile();
    EXPECT_TRUE(dialog.BtnTransfer->isEnabled());
    // Typing another path drops what was shown: a transfer always writes what the box names.
    QTest::keyClick(dialog.EditFile, Qt::Key_Backspace);
    EXPECT_FALSE(dialog.BtnTransfer->isEnabled());
    EXPECT_EQ(dialog.GridRecords->model()->rowCount(), 0);

    QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(QFileInfo::exists(QDir(installation.path()).filePath(QStringLiteral("temppdt.dat"))));
}

// The target folder is never created, so the write has to fail and raise the warning.
TEST(TroskDialog, AFolderThatCannotBeWrittenKeepsTheDialogOpen)
{
    QTemporaryDir exports;
    TroskDialog dialog(exports.filePath(QStringLiteral("no such folder")));
    dialog.show();
    dialog.EditFile->setText(writeText(exports, QStringLiteral("good.txt"), "A0001\n"));
    dialog.readFile();
    // The warning box is answered as soon as it shows.
    QMetaObject::invokeMethod(&dialog, [] {
        // Queued, so it runs inside the message box's own event loop; transfer() blocks there
        // until the box closes.
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    }, Qt::QueuedConnection);
    dialog.transfer();
    EXPECT_TRUE(dialog.isVisible());
}

TEST(TroskDialog, TabLeavesThePreviewForTheButtonsAndAltTTransfers)
{
    QTemporaryDir installation;
    QTemporaryDir exports;
    TroskDialog dialog(installation.path());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.EditFile->setFocus();
    dialog.EditFile->setText(writeText(exports, QStringLiteral("many.txt"), QByteArray("A0001,1\n").repeated(30)));
    QTest::keyClick(dialog.EditFile, Qt::Key_Return);
    ASSERT_EQ(dialog.GridRecords->model()->rowCount(), 30);

    // From the path box round the dialog once: the preview is one stop among the others, and 轉入 is reached.
    QList<QWidget*> stops;
    for (int i = 0; i < 12 && (stops.isEmpty() || stops.last() != dialog.EditFile); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.append(QApplication::focusWidget());
    }
    EXPECT_EQ(stops.last(), dialog.EditFile) << "Tab never came round to the path box";
    EXPECT_EQ(stops.count(dialog.GridRecords), 1);
    EXPECT_TRUE(stops.contains(dialog.BtnTransfer));
    EXPECT_LT(stops.indexOf(dialog.GridRecords), stops.indexOf(dialog.BtnTransfer));

    // The key shown on the button transfers from anywhere in the dialog.
    EXPECT_EQ(dialog.BtnTransfer->text(), QStringLiteral("轉入(&T)"));
    dialog.GridRecords->setFocus();
    QTest::keyClick(&dialog, Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(!dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(data::readDataPacket(QDir(installation.path()).filePath(QStringLiteral("temppdt.dat"))).rows.size(), 30);
}

TEST(TroskDialog, AFileLargerThanAnExportIsRefusedWithItsSize)
{
    QTemporaryDir installation;
    QTemporaryDir exports;
    TroskDialog dialog(installation.path());
    dialog.show();
    // A few good lines, then one line that runs past the limit.
    QByteArray bytes = "A0001,1\n";
    bytes += QByteArray(kMaxExportBytes, 'x');
    dialog.EditFile->setText(writeText(exports, QStringLiteral("huge.txt"), bytes));
    dialog.readFile();
    EXPECT_EQ(dialog.LabelSummary->text(),
              QStringLiteral("無法讀取 %1：檔案大小 8.0 MB，超過盤點機匯出檔的上限 8 MB").arg(dialog.EditFile->text()));
    EXPECT_EQ(dialog.GridRecords->model()->rowCount(), 0);
    EXPECT_FALSE(dialog.BtnTransfer->isEnabled());

    // Just within the limit it is read, its runaway line a bad line shown cut.
    bytes.chop(9);
    dialog.EditFile->setText(writeText(exports, QStringLiteral("within.txt"), bytes));
    dialog.readFile();
    EXPECT_EQ(dialog.LabelSummary->text(), QStringLiteral("可轉入 1 筆，錯誤 1 筆"));
    ASSERT_EQ(dialog.ListBadLines->count(), 1);
    EXPECT_EQ(dialog.ListBadLines->item(0)->text(),
              QStringLiteral("第 2 行：%1…（資料過長）").arg(QString(kShownLineChars, u'x')));
}

TEST(TroskDialog, ListsAThousandBadLinesAndCountsTheRest)
{
    QTemporaryDir installation;
    QTemporaryDir exports;
    TroskDialog dialog(installation.path());
    dialog.show();
    dialog.EditFile->setText(writeText(exports, QStringLiteral("bad.txt"), QByteArray("A0001,x\n").repeated(1500) + "A0002\n"));
    dialog.readFile();
    EXPECT_EQ(dialog.LabelSummary->text(), QStringLiteral("可轉入 1 筆，錯誤 1500 筆"));
    ASSERT_EQ(dialog.ListBadLines->count(), 1001);
    EXPECT_EQ(dialog.ListBadLines->item(1000)->text(), QStringLiteral("……另有 500 筆錯誤未列出"));
}

TEST(ShowDlg, TheToolkitsOwnTextsAreChineseWhileTheDialogIsUpAndNoLonger)
{
    void* library = dlopen(TROSK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto showDialog = reinterpret_cast<void (*)()>(dlsym(library, "ShowDlg"));
    ASSERT_NE(showDialog, nullptr);
    const QString english = QStringLiteral("Cancel");
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), english);
    QString whileUp;
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        whileUp = QCoreApplication::translate("QPlatformTheme", "Cancel");
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            sawDialog = dialog->objectName() == QLatin1String("TFormTrosk");
            dialog->close();
        }
    });
    showDialog();
    EXPECT_TRUE(sawDialog);
    EXPECT_NE(whileUp, english);
    // The translator went with the call: nothing of the library is left installed when it is unloaded.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), english);
    dlclose(library);
}

int main(int argc, char** argv)
{
    // Must exist before any test builds a widget and outlive them all, so it is created here and
    // not in a test.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
