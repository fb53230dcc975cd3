// Painting the delivery bill page by page with QPainter on a printer or a PDF writer.
#include "outside/kavrel/report/BillPages.h"

#include "outside/kavrel/report/KavrelTexts.h"

#include <QFont>
#include <QFontMetrics>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace kavrel {

namespace {

// The window's CJK font, so the print reads like the screen.
const QString kFontFamily = QStringLiteral("WenQuanYi Micro Hei");
// Applied to all four sides of the page by setUpPage, so an A4 sheet leaves 186 mm of paint width.
constexpr double kMarginMm = 12;


// One column of the bill table. The shares in kColumns add up to 1, and Metrics turns them into
// pixel edges, so widening one column means narrowing another.
struct Column {
    const char* caption;
    double share;   // of the paint width
    Qt::Alignment align;
    int wrap;       // how a value too long for the column breaks
};

// 序, code, name, quantity, unit, unit price, discount, amount.
const Column kColumns[] = {
    {texts::kPosition, 0.05, Qt::AlignRight, Qt::TextWrapAnywhere},
    {texts::kProdId, 0.15, Qt::AlignLeft, Qt::TextWrapAnywhere},
    {texts::kProdName, 0.33, Qt::AlignLeft, Qt::TextWordWrap},
    {texts::kQty, 0.09, Qt::AlignRight, Qt::TextWrapAnywhere},
    {texts::kUnit, 0.07, Qt::AlignLeft, Qt::TextWrapAnywhere},
    {texts::kPrice, 0.11, Qt::AlignRight, Qt::TextWrapAnywhere},
    {texts::kDiscount, 0.08, Qt::AlignRight, Qt::TextWrapAnywhere},
    {texts::kAmount, 0.12, Qt::AlignRight, Qt::TextWrapAnywhere},
};
// Taken from the table, so that the loops follow it. The values array in line() is filled by
// position: a column added or moved in kColumns must be added or moved there too.
constexpr int kColumnCount = int(sizeof kColumns / sizeof kColumns[0]);

QFont fontOf(double points, bool bold = false)
{
    QFont font(kFontFamily);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// Sizes in device pixels, and text measured with the device's own font metrics.
struct BillPages::Metrics {
    // Build this only after setUpPage has run, because width() and height() depend on the page
    // layout and its margins. The horizontal resolution serves for both directions: at 600 dpi a
    // millimetre is 600 / 25.4 = 23.6 pixels.
    explicit Metrics(QPagedPaintDevice& device)
        : device(&device),
          width(device.width()),     // the paintable area inside the margins, in device pixels
          height(device.height()),
          mm(device.logicalDpiX() / 25.4)
    {
        // The running edge stays a double and only the stored copy is cut to whole pixels, so
        // rounding doesn't add up across the columns. A width of 1000 gives the edges 0, 50, 200,
        // 530 and so on.
        double x = 0;
        for (const Column& c : kColumns) {
            columnX.append(int(x));
            x += c.share * width;
        }
        // The last edge is the width itself, not the sum of the shares, so the table ends exactly
        // at the right margin.
        columnX.append(width);
    }
    // Rounds to the nearest pixel: 3 mm at 600 dpi is 70.9 and becomes 71.
    int px(double millimetres) const { return int(millimetres * mm + 0.5); }
    // Height of the text once wrapped to boxWidth. The box is made practically endless downwards
    // so that only the width limits the text. The flags must hold the same wrap mode as the later
    // drawText, or the measured and the painted heights differ.
    int textHeight(const QFont& font, int boxWidth, int flags, const QString& text) const
    {
        return QFontMetrics(font, device).boundingRect(QRect(0, 0, boxWidth, 1 << 24), flags, text).height();
    }
    int lineSpacing(const QFont& font) const { return QFontMetrics(font, device).lineSpacing(); }

    QPaintDevice* device;
    int width, height;
    double mm;
    QFont title = fontOf(16, true), text = fontOf(10), bold = fontOf(10, true), cell = fontOf(9),
          cellBold = fontOf(9, true), small = fontOf(8.5);
    // Holds kColumnCount + 1 entries, which is why columnX[c + 1] is valid for the last column
    // too.
    QList<int> columnX;   // left edge of each column, then the right edge
};

BillPages::BillPages(ReportBill bill, ReportFormats formats) : m_bill(std::move(bill)), m_formats(std::move(formats)) {}

// Has to come before the painter begins and before Metrics reads the device size; it replaces
// whatever page format the device had.
void BillPages::setUpPage(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
}

// The resolution is set before paint, since all pixel sizes are derived from it. A file that can't
// be opened makes the painter's begin fail, which comes back as false.
bool BillPages::writePdf(const QString& path) const
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Kavrel"));
    writer.setTitle(texts::text(texts::kTitle) + QLatin1Char(' ') + m_bill.billId);
    return paint(writer);
}

// Works in two passes: paginate first measures everything with a null painter, then the same
// methods draw with a real one. That keeps the page breaks in step with what is painted.
bool BillPages::paint(QPagedPaintDevice& device) const
{
    setUpPage(device);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const Metrics m(device);
    const QList<Page> pages = paginate(m);
    for (int p = 0; p < pages.size(); ++p) {
        // Beginning to paint has already opened the first page, so a new one is requested from the
        // second on.
        if (p > 0 && !device.newPage())
            return false;
        int y = header(&painter, m);
        y += columnHeadings(&painter, m, y);
        const Page& page = pages[p];
        for (int index = page.firstLine; index < page.firstLine + page.lineCount; ++index)
            y += line(&painter, m, index, y);
        if (page.totals)
            totals(&painter, m, y);
        // The footer can name the total because all pages were laid out before the first was
        // drawn.
        paintFooter(painter, m, p + 1, int(pages.size()));
    }
    return painter.end();
}

// Lines fill each page below the repeated header; the totals and the note follow the last line, on a page of their
// own when they do not fit below it. A line taller than a whole page still gets a page (cut at its foot).
QList<BillPages::Page> BillPages::paginate(const Metrics& m) const
{
    // Header and column headings are repeated at the same height on every page, so one measurement
    // serves them all.
    const int top = header(nullptr, m) + columnHeadings(nullptr, m, 0);
    // Keeps the footer's text line and a gap of 3 mm free at the foot.
    const int bottom = m.height - m.lineSpacing(m.small) - m.px(3);
    // Starts with one page, so a bill without lines still prints its header and totals.
    QList<Page> pages{Page{}};
    int y = top;
    for (int index = 0; index < m_bill.lines.size(); ++index) {
        const int h = line(nullptr, m, index, 0);
        if (y + h > bottom && pages.last().lineCount > 0) {
            pages.append(Page{index, 0, false});
            y = top;
        }
        ++pages.last().lineCount;
        y += h;
    }
    // A page for the totals alone has a lineCount of 0, so paint's line loop skips it. If the last
    // page holds no lines yet, a further page would offer no more room, and the totals stay there.
    if (y + totals(nullptr, m, 0) > bottom && pages.last().lineCount > 0)
        pages.append(Page{int(m_bill.lines.size()), 0, false});
    pages.last().totals = true;
    return pages;
}

// Without a painter it only measures. It starts at the top of the page, so the returned height is
// also the y where the column headings begin.
int BillPages::header(QPainter* painter, const Metrics& m) const
{
    int y = 0;
    const int titleHeight = m.lineSpacing(m.title);
    if (painter) {
        painter->setFont(m.title);
        painter->drawText(QRect(0, y, m.width, titleHeight), Qt::AlignHCenter | Qt::AlignVCenter, texts::text(texts::kTitle));
    }
    y += titleHeight + m.px(3);

    // Label and value pairs, two to a row; a pair without a partner takes the whole row.
    struct Pair {
        const char* label;
        QString value;
    };
    const QList<QList<Pair>> rows{
        {{texts::kBillId, m_bill.billId}, {texts::kBillDate, m_bill.billDate}},
        {{texts::kCustId, m_bill.custId}, {texts::kCustName, m_bill.custName}},
        {{texts::kReceiver, m_bill.receiver}, {texts::kPhone, m_bill.phone}},
        {{texts::kAddress, m_bill.address}},
        {{texts::kSales, (m_bill.salesId + QLatin1Char(' ') + m_bill.salesName).trimmed()},
         {texts::kTaxKind, taxKindCaption(m_bill.taxKind)}},
    };
    const int labelWidth = m.px(22);
    const int half = m.width / 2;
    for (const QList<Pair>& row : rows) {
        int rowHeight = m.lineSpacing(m.text);
        for (int i = 0; i < row.size(); ++i) {
            const int boxWidth = (row.size() == 1 ? m.width : half) - labelWidth - m.px(2);
            // The taller value sets the height of the whole row, and an empty value still takes
            // one text line.
            rowHeight = std::max(rowHeight, m.textHeight(m.text, boxWidth, Qt::TextWordWrap, row[i].value));
        }
        if (painter) {
            for (int i = 0; i < row.size(); ++i) {
                const int x = i * half;
                // Must stay equal to the width used for measuring above, or a wrapped value could
                // be cut off or run into the next row.
                const int boxWidth = (row.size() == 1 ? m.width : half) - labelWidth - m.px(2);
                painter->setFont(m.bold);
                painter->drawText(QRect(x, y, labelWidth, rowHeight), Qt::AlignLeft | Qt::AlignTop,
                                  texts::text(row[i].label) + QStringLiteral("："));
                painter->setFont(m.text);
                painter->drawText(QRect(x + labelWidth, y, boxWidth, rowHeight),
                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row[i].value);
            }
        }
        y += rowHeight + m.px(1);
    }
    return y + m.px(2);
}

// The height doesn't depend on y, so paginate can pass 0.
int BillPages::columnHeadings(QPainter* painter, const Metrics& m, int y) const
{
    const int pad = m.px(1);
    const int h = m.lineSpacing(m.cellBold) + 2 * pad;
    if (painter) {
        painter->setPen(QPen(Qt::black, m.px(0.3)));
        painter->drawLine(0, y, m.width, y);
        painter->drawLine(0, y + h, m.width, y + h);
        painter->setFont(m.cellBold);
        for (int c = 0; c < kColumnCount; ++c) {
            const QRect box(m.columnX[c] + pad, y + pad, m.columnX[c + 1] - m.columnX[c] - 2 * pad, h - 2 * pad);
            painter->drawText(box, int(kColumns[c].align | Qt::AlignVCenter), texts::text(kColumns[c].caption));
        }
    }
    return h;
}

// index counts from 0 over the whole bill, so the printed position runs on across pages. Returns
// the row height including the padding, with or without a painter.
int BillPages::line(QPainter* painter, const Metrics& m, int index, int y) const
{
    const ReportLine& l = m_bill.lines[index];
    const QString values[kColumnCount] = {
        QString::number(index + 1),
        l.prodId,
        l.prodName,
        formatNumber(m_formats.qty, l.qty),
        l.unit,
        formatNumber(m_formats.price, l.price),
        formatNumber(QString(), l.discount),
        formatNumber(m_formats.amount, l.amount),
    };
    const int pad = m.px(1);
    int h = m.lineSpacing(m.cell);
    // The cell that wraps to the most lines decides the height of the row.
    for (int c = 0; c < kColumnCount; ++c)
        h = std::max(h, m.textHeight(m.cell, m.columnX[c + 1] - m.columnX[c] - 2 * pad, kColumns[c].wrap, values[c]));
    h += 2 * pad;
    if (painter) {
        painter->setFont(m.cell);
        for (int c = 0; c < kColumnCount; ++c) {
            const QRect box(m.columnX[c] + pad, y + pad, m.columnX[c + 1] - m.columnX[c] - 2 * pad, h - 2 * pad);
            painter->drawText(box, int(kColumns[c].align | Qt::AlignTop) | kColumns[c].wrap, values[c]);
        }
        painter->setPen(QPen(Qt::lightGray, m.px(0.2)));
        painter->drawLine(0, y + h, m.width, y + h);
        // Text is drawn in the pen's colour; without this reset the next row would come out light
        // gray.
        painter->setPen(QPen(Qt::black));
    }
    return h;
}

// Returns the height used from y on, note included, so a long note can push the whole block to a
// page of its own.
int BillPages::totals(QPainter* painter, const Metrics& m, int y) const
{
    const int start = y;
    y += m.px(2);
    if (painter) {
        painter->setPen(QPen(Qt::black, m.px(0.3)));
        painter->drawLine(0, start + m.px(1), m.width, start + m.px(1));
    }
    // The tax shows the tax kind it was computed for.
    const QString taxKind = taxKindCaption(m_bill.taxKind);
    const QList<QPair<QString, QString>> amounts{
        {texts::text(texts::kSubtotal), formatNumber(m_formats.totalAmt, m_bill.totalAmt)},
        {taxKind.isEmpty() ? texts::text(texts::kTax) : QStringLiteral("%1（%2）").arg(texts::text(texts::kTax), taxKind),
         formatNumber(m_formats.totalTax, m_bill.totalTax)},
        {texts::text(texts::kTotal), formatNumber(m_formats.totalMoney, m_bill.totalMoney)},
    };
    // Right-aligned under the amount column, the tax kind beside the tax.
    const int rowHeight = m.lineSpacing(m.text);
    // The left edge of the discount column: the values get the last two columns, a fifth of the
    // width, while their right edge matches the amount cells.
    const int valueLeft = m.columnX[kColumnCount - 2];
    const int labelLeft = valueLeft - m.px(40);
    for (const auto& [label, value] : amounts) {
        if (painter) {
            painter->setFont(m.bold);
            painter->drawText(QRect(labelLeft, y, valueLeft - labelLeft, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                              label + QStringLiteral("："));
            painter->setFont(m.text);
            painter->drawText(QRect(valueLeft, y, m.width - valueLeft - m.px(1), rowHeight),
                              Qt::AlignRight | Qt::AlignVCenter, value);
        }
        y += rowHeight;
    }
    y += m.px(2);
    const int labelWidth = m.px(22);
    // An empty note still takes one line, for its label.
    const int noteHeight
        = std::max(m.lineSpacing(m.text), m.textHeight(m.text, m.width - labelWidth, Qt::TextWordWrap, m_bill.note));
    if (painter) {
        painter->setFont(m.bold);
        painter->drawText(QRect(0, y, labelWidth, noteHeight), Qt::AlignLeft | Qt::AlignTop,
                          texts::text(texts::kNote) + QStringLiteral("："));
        painter->setFont(m.text);
        painter->drawText(QRect(labelWidth, y, m.width - labelWidth, noteHeight),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_bill.note);
    }
    y += noteHeight;
    return y - start;
}

// Draws in the strip that paginate leaves free. Both texts share one box, the bill number at the
// left and the page count, starting from 1, in the middle.
void BillPages::paintFooter(QPainter& painter, const Metrics& m, int page, int pageCount) const
{
    const int h = m.lineSpacing(m.small);
    painter.setFont(m.small);
    const QRect box(0, m.height - h, m.width, h);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, texts::text(texts::kTitle) + QLatin1Char(' ') + m_bill.billId);
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, texts::text(texts::kPage).arg(page).arg(pageCount));
}

} // namespace kavrel
