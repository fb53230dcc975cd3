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
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

// Follows the whole successful path: type, read with Enter, check the preview, click transfer,
// then read the written file back.
TEST(TroskDialog, ReadsThePathTypedPreviewsAndTransfersTheGoodLines)
{
    QTemporaryDir installation;
    // Spaces and Chinese characters in the folder name check that such paths pass through the box
    // and the file calls unchanged.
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

    // Asserted, not just expected, because item() returns null for a missing row and the next
    // checks dereference it.
    ASSERT_EQ(dialog.GridRecords->rowCount(), 3);
    EXPECT_EQ(dialog.GridRecords->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.GridRecords->item(0, 1)->text(), QStringLiteral("A0001"));
    EXPECT_EQ(dialog.GridRecords->item(0, 2)->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.GridRecords->item(0, 3)->text(), QStringLiteral("打"));
    // The second grid row shows 4: the bad line and the blank one still count in the file's
    // numbering.
    EXPECT_EQ(dialog.GridRecords->item(1, 0)->text(), QStringLiteral("4"));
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

// One dialog goes through a missing file, a file of bad lines only, a good file and an edited
// path, so state left over from one step would show in the next.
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

    // The first line lacks a code and the second has no numeric quantity, so nothing remains to
    // transfer.
    dialog.EditFile->setText(writeText(exports, QStringLiteral("bad.txt"), ",1\nA0001,y\n"));
    dialog.readFile();
    EXPECT_EQ(dialog.ListBadLines->count(), 2);
    EXPECT_FALSE(dialog.BtnTransfer->isEnabled());

    dialog.EditFile->setText(writeText(exports, QStringLiteral("good.txt"), "A0001\n"));
    dialog.readFile();
    EXPECT_TRUE(dialog.BtnTransfer->isEnabled());
    // Typing another path drops what was shown: a transfer always writes what the box names.
    QTest::keyClick(dialog.EditFile, Qt::Key_Backspace);
    // The backspace counts as a user edit and emits textEdited, which setText does not; that
    // signal empties the preview.
    EXPECT_FALSE(dialog.BtnTransfer->isEnabled());
    EXPECT_EQ(dialog.GridRecords->rowCount(), 0);

    QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Records had been read earlier, yet neither reading nor cancelling may create the file.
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

int main(int argc, char** argv)
{
    // Must exist before any test builds a widget and outlive them all, so it is created here and
    // not in a test.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
