// The preview window of the report program.
#include "outside/kavrel/report/FrmKavrel.h"

#include "outside/kavrel/report/KavrelTexts.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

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

TFormKavrel::TFormKavrel(BillPages pages, QString runFolder, QWidget* parent)
    : QDialog(parent), m_pages(std::move(pages)), m_runFolder(std::move(runFolder)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // The title is also what the announcement in showEvent passes on, so it stays the fixed name
    // rather than a readable caption.
    setObjectName(QString::fromLatin1(texts::kWindowTitle));
    setWindowTitle(QString::fromLatin1(texts::kWindowTitle));
    setWindowFlags(Qt::Window);
    setStyleSheet(QStringLiteral("QWidget { font-family: \"WenQuanYi Micro Hei\"; font-size: 13px; }"));
    // The page has to be set before the preview is built on this printer, so that its first layout
    // already has the bill's paper and margins.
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
    // One arg() call with all four texts fills the markers in a single pass, so a customer name
    // that happens to hold "%1" is shown as it is.
    LabelBill->setText(QStringLiteral("%1  %2：%3  %4")
                           .arg(texts::text(texts::kTitle), texts::text(texts::kBillId), m_pages.bill().billId,
                                m_pages.bill().custName));
    bar->addWidget(LabelBill, 1);
    QToolButton* close = addButton(bar, this, "SpeedButtonN", texts::kClose, {});

    PrintPreview = new QPrintPreviewWidget(m_printer.get(), this);
    PrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    root->addWidget(PrintPreview, 1);
    // The preview emits this each time it needs the pages generated, and it hands over the printer
    // to paint on.
    connect(PrintPreview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { m_pages.paint(*printer); });

    connect(print, &QToolButton::clicked, this, &TFormKavrel::ActionPrintExecute);
    connect(savePdf, &QToolButton::clicked, this, &TFormKavrel::ActionSavePdfExecute);
    connect(zoomIn, &QToolButton::clicked, PrintPreview, [this] { PrintPreview->zoomIn(); });
    connect(zoomOut, &QToolButton::clicked, PrintPreview, [this] { PrintPreview->zoomOut(); });
    connect(fitWidth, &QToolButton::clicked, PrintPreview, &QPrintPreviewWidget::fitToWidth);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);   // Esc closes as well

    PrintPreview->fitToWidth();
    // A page wide and as tall as the screen allows, so the page is readable at once on a small screen too.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Available height 800 gives 800 * 9 / 10 = 720, while 1200 gives 1080 and is capped at 1000.
    // The width is 900 or the whole screen if that is narrower.
    resize(std::min(900, screen.width()), std::min(1000, screen.height() * 9 / 10));
    // Needs the size set just above, since rect() is the window's own area. With 1920 x 1040
    // available at the origin the window is 900 x 936, the centers are (959, 519) and (449, 467),
    // and it moves to (510, 52).
    move(screen.center() - rect().center());
    PrintPreview->setFocus();
}

// Defined here because the header only declares QPrinter, and the unique_ptr needs the complete
// type to delete it.
TFormKavrel::~TFormKavrel() = default;

void TFormKavrel::ActionPrintExecute()
{
    // The dialog writes the user's choices into the printer the preview is bound to, so print()
    // below uses them without any copying.
    QPrintDialog dialog(m_printer.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The preview paints the document on its printer once more, now for real.
    PrintPreview->print();
}

void TFormKavrel::ActionSavePdfExecute()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(
        this, texts::text(texts::kSavePdf), QDir(folder).filePath(m_pages.bill().billId + QStringLiteral(".pdf")),
        texts::text(texts::kPdfFilter));
    // An empty path means the user cancelled the file dialog, which is no error.
    if (path.isEmpty())
        return;
    if (!m_pages.writePdf(path))
        QMessageBox::warning(this, texts::text(texts::kErrorCaption), texts::text(texts::kPdfFailed).arg(path));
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
