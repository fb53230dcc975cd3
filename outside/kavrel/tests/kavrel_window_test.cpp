// The preview window: its title, the bill shown inside, and its announcement while it is shown.
#include "outside/kavrel/report/FrmKavrel.h"

#include "platform/TopWindows.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QScrollBar>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrel;

class KavrelWindowTest : public QObject {
    Q_OBJECT

private:
    static ReportBill demoBill(int lines)
    {
        ReportBill bill;
        bill.billId = QStringLiteral("202506020001");
        bill.billDate = QStringLiteral("2025/06/02");
        bill.custId = QStringLiteral("C001");
        bill.custName = QStringLiteral("大安商行");
        bill.taxKind = QStringLiteral("0");
        bill.totalAmt = 10.0 * lines;
        // Codes are padded to four digits: A0000 to A0002 for three lines, A0000 to A0119 for 120.
        for (int i = 0; i < lines; ++i)
            bill.lines.append(ReportLine{QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("紅茶飲料"),
                                         QStringLiteral("瓶"), 1.0, 10.0, 100.0, 10.0});
        return bill;
    }

    static bool announced(const QString& run)
    {
        return orvane::platform::topLevelWindowExists(run, {}, QStringLiteral("TFormKavrel"));
    }

private slots:
    void titledAndAnnouncedWhileShownWithTheBillInside()
    {
        QTemporaryDir installation;
        const QString run = orvane::platform::runFolderFor(installation.path());
        for (const char* closeBy : {"Esc", "關閉"}) {
            TFormKavrel form(BillPages(demoBill(3), ReportFormats::layoutDefaults()), run);
            // Building the form must not announce it; only showing it may, so this check has to
            // come before show().
            QVERIFY(!announced(run));
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.windowTitle(), QStringLiteral("TFormKavrel"));
            QVERIFY(orvane::platform::topLevelWindowExists(run, QStringLiteral("TFormKavrel"),
                                                           QStringLiteral("TFormKavrel")));
            QVERIFY(form.LabelBill->text().contains(QStringLiteral("202506020001")));
            QVERIFY(form.LabelBill->text().contains(QStringLiteral("大安商行")));
            QCOMPARE(form.PrintPreview->pageCount(), 1);
            if (QByteArray(closeBy) == "Esc")
                QTest::keyClick(&form, Qt::Key_Escape);
            else
                form.findChild<QAbstractButton*>(QStringLiteral("SpeedButtonN"))->click();
            QVERIFY(!form.isVisible());
            // The form is still in scope, so the announcement must have ended with the closing,
            // not with the destructor.
            QVERIFY2(!announced(run), closeBy);
        }
    }

    void longBillPreviewsOnSeveralPagesAndSaysWhichAndItsZoom()
    {
        QTemporaryDir installation;
        TFormKavrel form(BillPages(demoBill(120), ReportFormats::layoutDefaults()),
                         orvane::platform::runFolderFor(installation.path()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int pages = form.PrintPreview->pageCount();
        QVERIFY(pages > 2);
        const auto shown = [&] {
            return QStringLiteral("第 %1 頁／共 %2 頁　縮放 %3%")
                .arg(form.PrintPreview->currentPage())
                .arg(pages)
                .arg(qRound(form.PrintPreview->zoomFactor() * 100));
        };
        QTRY_COMPARE(form.LabelPage->text(), shown());
        QVERIFY(form.LabelPage->text().startsWith(QStringLiteral("第 1 頁／共 %1 頁").arg(pages)));
        const QString fitted = form.LabelPage->text();
        form.findChild<QAbstractButton*>(QStringLiteral("SpeedButtonZoomIn"))->click();
        QTRY_COMPARE(form.LabelPage->text(), shown());
        QVERIFY(form.LabelPage->text() != fitted);
        // Scrolled down to the end, as by the wheel: the page shown follows.
        auto* view = form.PrintPreview->findChild<QGraphicsView*>();
        QVERIFY(view);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QTRY_VERIFY(form.PrintPreview->currentPage() > 1);
        QTRY_COMPARE(form.LabelPage->text(), shown());
    }

    void theToolkitsDialogsSpeakChineseAndPdfsGoToTheDocumentsFolder()
    {
        QVERIFY(installToolkitTranslation());
        // The print dialog's and the file dialog's own texts.
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print") == QStringLiteral("Print"), false);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As") == QStringLiteral("Save As"), false);

        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        const QString folder = pdfFolder();
        qputenv("HOME", oldHome);
        if (!oldConfig.isNull())
            qputenv("XDG_CONFIG_HOME", oldConfig);
        QCOMPARE(folder, QDir(home.path()).filePath(QStringLiteral("Documents")));
        QVERIFY(QFileInfo(folder).isDir());
    }
};

// The class has Q_OBJECT inside a .cpp, so the .moc include after it must stay.
QTEST_MAIN(KavrelWindowTest)
#include "kavrel_window_test.moc"
