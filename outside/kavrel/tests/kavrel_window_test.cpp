// The preview window: its title, the bill shown inside, and its announcement while it is shown.
#include "outside/kavrel/report/FrmKavrel.h"

#include "platform/TopWindows.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrel;

// Opens the preview form on a bill built in memory, so no database is needed, and checks both the
// form's own state and what the run folder reports about it. demoBill makes the bill, BillPages
// lays it out with the default formats, and announced looks the window up from outside. Each test
// derives its run folder from its own temporary directory.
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

    void longBillPreviewsOnSeveralPages()
    {
        QTemporaryDir installation;
        TFormKavrel form(BillPages(demoBill(120), ReportFormats::layoutDefaults()),
                         orvane::platform::runFolderFor(installation.path()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A lower bound: 120 lines must need at least three pages, while three lines fit on one.
        QVERIFY(form.PrintPreview->pageCount() > 2);
    }
};

// The class has Q_OBJECT inside a .cpp, so the .moc include after it must stay.
QTEST_MAIN(KavrelWindowTest)
#include "kavrel_window_test.moc"
