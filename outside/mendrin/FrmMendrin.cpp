// The sales-history viewer's window.
#include "outside/mendrin/FrmMendrin.h"

#include "outside/mendrin/MendrinTexts.h"
#include "bill/rules/SettingsReader.h"
#include "data/Errors.h"
#include "data/NumberFormat.h"
#include "platform/Clipboard.h"
#include "platform/TopWindows.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace mendrin {

namespace {

// A customer with years of bills would fill the grid for a long time; the newest lines are what a clerk looks at.
constexpr int kMaxLines = 500;
constexpr int kRelinkMs = 1000;
// The window's own size, and the least it shrinks to on a small screen.
constexpr int kWidth = 820;
constexpr int kHeight = 480;
constexpr int kMinWidth = 420;
constexpr int kMinHeight = 300;
// Screens narrower than this have no room beside the bill window.
constexpr int kRoomyScreenWidth = 1280;
constexpr int kGuessedFrameSide = 4;
constexpr int kGuessedFrameTop = 28;
const QString kCloseText = QStringLiteral("close");

QStandardItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* item = new QStandardItem(text);
    item->setTextAlignment(alignment);
    item->setEditable(false);
    return item;
}

} // namespace

bool installToolkitTranslation()
{
    // Lives as long as the program: the application keeps only a pointer to it.
    static QTranslator translator;
    return translator.load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(&translator);
}

QRect viewerGeometry(const QRect& available, const QSize& frame)
{
    // The window's own size, unless the screen is small: then the right half and half the height (never less
    // than a readable minimum, never more than the screen).
    const bool small = available.width() < kRoomyScreenWidth;
    const int width = std::min({kWidth + frame.width(), available.width(),
                                small ? std::max(available.width() / 2, kMinWidth) : available.width()});
    const int height = std::min({kHeight + frame.height(), available.height(),
                                 small ? std::max(available.height() / 2, kMinHeight) : available.height()});
    return {available.right() + 1 - width, available.top(), width, height};
}

orvane::platform::LinkName defaultLink()
{
    return {QStringLiteral("orvane-host"), QStringLiteral("DdeServerSale"), QStringLiteral("DdeServerSaleItem1")};
}

// Starts from the window's own formats and replaces them only after the parameters have been read.
// If that read throws, no assignment has run and the defaults stay whole.
HistoryFormats HistoryFormats::fromSalesParameters(const QString& datPath)
{
    HistoryFormats f;
    try {
        const bill::SalesParameters p = bill::readSalesParameters(datPath);
        f.quantity = bill::decimalsFormat(p.qtyDot, f.quantity);
        f.price = bill::decimalsFormat(p.priceDot, f.price);
        f.amount = bill::decimalsFormat(p.priceDot, f.amount);
    } catch (const data::Error&) {
        // Only the decimals come from there: the history still shows in the window's own formats.
    }
    return f;
}

TFormMendrin::TFormMendrin(data::Connection& connection, const QString& runFolder, const HistoryFormats& formats,
                           QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_connection(connection)
    , m_formats(formats)
    , m_link(runFolder)
    , m_model(new QStandardItemModel(0, 8, this))
{
    setObjectName(QStringLiteral("FormMendrin"));
    setWindowTitle(texts::kCaption);
    setStyleSheet(QStringLiteral("QWidget { font-family: \"WenQuanYi Micro Hei\"; font-size: 12px; }"
                                 "QLabel#LabelCustomer { font-size: 15px; font-weight: bold; padding: 4px; }"));
    resize(kWidth, kHeight);

    LabelCustomer = new QLabel(texts::kNoCustomer, this);
    LabelCustomer->setObjectName(QStringLiteral("LabelCustomer"));
    GridHistory = new QTableView(this);
    GridHistory->setObjectName(QStringLiteral("GridHistory"));
    m_model->setHorizontalHeaderLabels({texts::kColumnDate, texts::kColumnBill, texts::kColumnProduct,
                                        texts::kColumnName, texts::kColumnQuantity, texts::kColumnUnit,
                                        texts::kColumnPrice, texts::kColumnAmount});
    GridHistory->setModel(m_model);
    GridHistory->verticalHeader()->hide();
    GridHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridHistory->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    GridHistory->setAlternatingRowColors(true);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->addWidget(LabelCustomer);
    page->addWidget(GridHistory, 1);
    page->addWidget(LabelStatus);

    m_announcement = std::make_unique<orvane::platform::WindowAnnouncement>(runFolder, texts::kClassName, texts::kCaption);

    m_refresh.setSingleShot(true);
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, [this] { refresh(); });
    m_relink.setInterval(kRelinkMs);
    connect(&m_relink, &QTimer::timeout, this, [this] { tryLink(); });
    connect(&m_link, &orvane::platform::LiveLinkClient::textReceived, this, &TFormMendrin::takeText);
    connect(&m_link, &orvane::platform::LiveLinkClient::unlinked, this, [this] {
        showStatus();
        m_relink.start();
    });
    showStatus();
}

// Defined here because the header only forward-declares WindowAnnouncement, and the unique_ptr
// needs the complete type to delete it.
TFormMendrin::~TFormMendrin() = default;

void TFormMendrin::placeOnScreen()
{
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return;
    // Before the window system has framed the window the frame is unknown: a typical title bar and border.
    QSize frame = frameGeometry().size() - size();
    if (frame.isEmpty())
        frame = QSize(kGuessedFrameSide * 2, kGuessedFrameTop + kGuessedFrameSide);
    const QRect outer = viewerGeometry(shown->availableGeometry(), frame);
    resize(outer.size() - frame);
    move(outer.topLeft());
}

// The first attempt is made at once, without waiting for the timer's first second.
void TFormMendrin::linkToBillWindow()
{
    tryLink();
}

// Tries the candidates in order and keeps the first that links. Called first by linkToBillWindow()
// and then by the timer, so the clipboard is looked at afresh on each attempt.
void TFormMendrin::tryLink()
{
    // A fresher link on the clipboard wins over the one used before, and that over the default names.
    QList<orvane::platform::LinkName> candidates;
    if (const auto onClipboard = orvane::platform::linkOnClipboard())
        candidates.append(*onClipboard);
    if (m_lastLink.isValid())
        candidates.append(m_lastLink);
    candidates.append(defaultLink());
    for (const orvane::platform::LinkName& name : candidates) {
        if (m_link.link(name)) {
            // Remembered so that a bill window which goes away and returns is found again even if
            // the clipboard has changed meanwhile.
            m_lastLink = name;
            // The timer repeats, so it has to be stopped once linked.
            m_relink.stop();
            showStatus();
            return;
        }
    }
    m_relink.start();
}

// Only notes the text and schedules refresh(); the database is not read while the link is
// delivering.
void TFormMendrin::takeText(const QString& text, bool initial)
{
    // Compared before trimming and with case, so only the exact word closes the window; other
    // texts are taken as a customer code.
    if (text == kCloseText) {
        // The text found on linking is what a window published before: only a publication closes the viewer.
        if (!initial)
            close();
        return;
    }
    m_pending = text;
    m_refresh.start();
}

void TFormMendrin::refresh()
{
    try {
        m_history = readCustomerHistory(m_connection, m_pending.trimmed(), kMaxLines);
        m_error.clear();
    } catch (const data::Error& e) {
        // The previous customer's lines are dropped on a failed read, so they cannot stand under
        // the new code.
        m_history = CustomerHistory{m_pending, {}, false, {}, false};
        m_error = e.message();
    }
    // known is false after a failed read as well, so the customer is called unknown only when
    // there was no error.
    if (m_history.custId.isEmpty())
        LabelCustomer->setText(texts::kNoCustomer);
    else if (!m_history.known && m_error.isEmpty())
        LabelCustomer->setText(texts::kUnknownCustomer.arg(m_history.custId));
    else
        LabelCustomer->setText(texts::kCustomer.arg(m_history.custId, m_history.custName));

    // Only the rows go; clear() would remove the column headings too.
    m_model->removeRows(0, m_model->rowCount());
    const auto number = [](const QString& format, double value) {
        return cell(data::numfmt::formatFloat(format, value), Qt::AlignRight | Qt::AlignVCenter);
    };
    for (const HistoryLine& line : m_history.lines) {
        m_model->appendRow({cell(line.billDate), cell(line.billId), cell(line.prodId), cell(line.prodName),
                            number(m_formats.quantity, line.quantity), cell(line.unit),
                            number(m_formats.price, line.price), number(m_formats.amount, line.amount)});
    }
    GridHistory->resizeColumnsToContents();
    GridHistory->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    showStatus();
}

// Joins the outcome of the last read with the state of the link. An error hides the counts, and
// the truncation notice replaces the plain count. Three lines without a bill window give 共 3 筆
// followed by the waiting text; before the first read only the link part shows.
void TFormMendrin::showStatus()
{
    QStringList parts;
    if (!m_error.isEmpty())
        parts << texts::kDatabaseFailed.arg(m_error);
    else if (m_history.truncated)
        parts << texts::kLatestOnly.arg(m_history.lines.size());
    else if (!m_history.custId.isEmpty())
        parts << texts::kLineCount.arg(m_history.lines.size());
    parts << (m_link.isLinked() ? texts::kLinked.arg(m_link.name().service) : texts::kWaiting);
    LabelStatus->setText(parts.join(QStringLiteral("　")));
}

void TFormMendrin::closeEvent(QCloseEvent* event)
{
    // Once closed the window no longer exists for the bill window, which may then start a new viewer.
    m_announcement.reset();
    // Closing hides the window without destroying it, so the timer would otherwise keep running.
    m_relink.stop();
    m_link.unlink();
    QWidget::closeEvent(event);
}

} // namespace mendrin
