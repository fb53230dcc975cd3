// The preview window of the report program.
#include "outside/kavrel/report/FrmKavrel.h"

#include "outside/kavrel/report/KavrelTexts.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLibraryInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

#include <algorithm>

namespace kavrel {

namespace {

// Shows a delivery bill in a preview window and sends it on to paper or to a PDF file. BillPages
// does the painting, and a single QPrinter, set up before the preview is built, serves the
// preview, the print dialog and the printing itself. A toolbar button and its shortcuts end in the
// same clicked signal, so a key press takes the same path as the mouse. While the window is
// visible it holds an announcement under its class name and title, made in the show event and
// dropped in the hide event.
QToolButton* addButton(QHBoxLayout* bar, QWidget* parent, const char* name, const char* caption,
                       const QList<QKeySequence>& keys)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(texts::text(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(64);
    bar->addWidget(button);
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, parent);
        QObject::connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
    }
    return button;
}

} // namespace

bool installToolkitTranslation()
{
    // Lives as long as the program: the application keeps only a pointer to it.
    static QTranslator translator;
    return translator.load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(&translator);
}

QString pdfFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A missing folder would send the dialog to the current one, which is the program's.
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return QDir::homePath();
}

TFormKavrel::TFormKavrel(BillPages pages, QString runFolder, QWidget* parent)
    : QDialog(parent), m_pages(std::move(pages)), m_runFolder(std::move(runFolder)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QString::fromLatin1(texts::kWindowTitle));
    setWindowTitle(QString::fromLatin1(texts::kWindowTitle));
    setWindowFlags(Qt::Window);
    setStyleSheet(QStringLiteral("QWidget { font-family: \"WenQuanYi Micro Hei\"; font-size: 13px; }"));
    BillPages::setUpPage(*m_printer);
    m_printer->setDocName(texts::text(texts::kTitle) + QLatin1Char(' ') + m_pages.bill().billId);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QHBoxLayout;
    root->addLayout(bar);
    QToolButton* print = addButton(bar, this, "SpeedButtonPrint", texts::kPrint,
                                   {QKeySequence(Qt::Key_F2), QKeySequence::Print});
    QToolButton* savePdf = addButton(bar, this, "SpeedButtonPdf", texts::kSavePdf, {QKeySequence::Save});
    bar->addSpacing(12);
    QToolButton* zoomIn = addButton(bar, this, "SpeedButtonZoomIn", texts::kZoomIn,
                                    {QKeySequence::ZoomIn, QKeySequence(Qt::Key_Plus)});
    QToolButton* zoomOut = addButton(bar, this, "SpeedButtonZoomOut", texts::kZoomOut,
                                     {QKeySequence::ZoomOut, QKeySequence(Qt::Key_Minus)});
    QToolButton* fitWidth = addButton(bar, this, "SpeedButtonFit", texts::kFitWidth, {QKeySequence(Qt::Key_0)});
    bar->addSpacing(12);
    LabelBill = new QLabel(this);
    LabelBill->setObjectName(QStringLiteral("LabelBill"));
    LabelBill->setText(QStringLiteral("%1  %2：%3  %4")
                           .arg(texts::text(texts::kTitle), texts::text(texts::kBillId), m_pages.bill().billId,
                                m_pages.bill().custName));
    bar->addWidget(LabelBill, 1);
    LabelPage = new QLabel(this);
    LabelPage->setObjectName(QStringLiteral("LabelPage"));
    bar->addWidget(LabelPage);
    bar->addSpacing(12);
    QToolButton* close = addButton(bar, this, "SpeedButtonN", texts::kClose, {});

    PrintPreview = new QPrintPreviewWidget(m_printer.get(), this);
    PrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    root->addWidget(PrintPreview, 1);
    connect(PrintPreview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { m_pages.paint(*printer); });
    // Sent for a new zoom and for another page scrolled to.
    connect(PrintPreview, &QPrintPreviewWidget::previewChanged, this, &TFormKavrel::showPageAndZoom);

    connect(print, &QToolButton::clicked, this, &TFormKavrel::ActionPrintExecute);
    connect(savePdf, &QToolButton::clicked, this, &TFormKavrel::ActionSavePdfExecute);
    // A zoom of the preview's own tells nobody: the label follows each change made here.
    connect(zoomIn, &QToolButton::clicked, PrintPreview, [this] {
        PrintPreview->zoomIn();
        showPageAndZoom();
    });
    connect(zoomOut, &QToolButton::clicked, PrintPreview, [this] {
        PrintPreview->zoomOut();
        showPageAndZoom();
    });
    connect(fitWidth, &QToolButton::clicked, PrintPreview, [this] {
        PrintPreview->fitToWidth();
        showPageAndZoom();
    });
    connect(close, &QToolButton::clicked, this, &QDialog::reject);   // Esc closes as well

    PrintPreview->fitToWidth();
    // A page wide and as tall as the screen allows, so the page is readable at once on a small screen too.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    resize(std::min(900, screen.width()), std::min(1000, screen.height() * 9 / 10));
    move(screen.center() - rect().center());
    PrintPreview->setFocus();
    showPageAndZoom();
}

// Defined here because the header only declares QPrinter, and the unique_ptr needs the complete
// type to delete it.
TFormKavrel::~TFormKavrel() = default;

void TFormKavrel::showPageAndZoom()
{
    LabelPage->setText(texts::text(texts::kPage).arg(std::max(PrintPreview->currentPage(), 1)).arg(std::max(PrintPreview->pageCount(), 1))
                       + QStringLiteral("　") + texts::text(texts::kZoom).arg(qRound(PrintPreview->zoomFactor() * 100)));
}

void TFormKavrel::ActionPrintExecute()
{
    // The dialog proposes printing to a file in the current folder (the program's, when the bill window started
    // this one): it is made the documents folder while the dialog is built, as for "存成PDF".
    const QString current = QDir::currentPath();
    QDir::setCurrent(pdfFolder());
    QPrintDialog dialog(m_printer.get(), this);
    QDir::setCurrent(current);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The preview paints the document on its printer once more, now for real.
    PrintPreview->print();
}

void TFormKavrel::ActionSavePdfExecute()
{
    const QString path = QFileDialog::getSaveFileName(
        this, texts::text(texts::kSavePdf), QDir(pdfFolder()).filePath(m_pages.bill().billId + QStringLiteral(".pdf")),
        texts::text(texts::kPdfFilter));
    if (path.isEmpty())
        return;
    if (!m_pages.writePdf(path))
        QMessageBox::warning(this, texts::text(texts::kErrorCaption), texts::text(texts::kPdfFailed).arg(path));
}

void TFormKavrel::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The page fitted to the new width has a new zoom once the preview has taken its size.
    QTimer::singleShot(0, this, &TFormKavrel::showPageAndZoom);
}

void TFormKavrel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A further show event without a hide in between keeps the announcement that is already there.
    // The class name arrives as "kavrel::TFormKavrel", and section() keeps the part after the last
    // "::".
    if (!m_announcement)
        m_announcement = std::make_unique<orvane::platform::WindowAnnouncement>(
            m_runFolder, QString::fromLatin1(metaObject()->className()).section(QStringLiteral("::"), -1),
            windowTitle());
}

// Closing by Esc or "關閉" only hides a dialog: the announcement ends with the window's visibility.
void TFormKavrel::hideEvent(QHideEvent* event)
{
    // Leaves the pointer empty, so showing the window again makes a new announcement.
    m_announcement.reset();
    QDialog::hideEvent(event);
}

} // namespace kavrel
