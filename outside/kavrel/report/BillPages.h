// The printed delivery bill: A4 portrait pages with the bill's header on each, its lines, then totals and note.
#pragma once

#include "outside/kavrel/report/ReportBill.h"

#include <QList>

class QPagedPaintDevice;
class QPainter;

namespace kavrel {

class BillPages {
public:
    BillPages(ReportBill bill, ReportFormats formats);

    // Sets the device to A4 portrait and paints every page on it. False when the device cannot be painted on.
    bool paint(QPagedPaintDevice& device) const;
    // Writes the document as a PDF file. False when the file cannot be written.
    bool writePdf(const QString& path) const;

    const ReportBill& bill() const { return m_bill; }

    // Sets A4 portrait and the margins on a device (the preview's printer shows the same page).
    static void setUpPage(QPagedPaintDevice& device);

private:
    struct Metrics;
    struct Page {
        int firstLine = 0, lineCount = 0;
        bool totals = false;
    };
    QList<Page> paginate(const Metrics& m) const;
    // Each part paints at y when a painter is given, and returns its height either way, so that the pagination
    // measures exactly what is painted.
    int header(QPainter* painter, const Metrics& m) const;
    int columnHeadings(QPainter* painter, const Metrics& m, int y) const;
    int line(QPainter* painter, const Metrics& m, int index, int y) const;
    int totals(QPainter* painter, const Metrics& m, int y) const;
    void paintFooter(QPainter& painter, const Metrics& m, int page, int pageCount) const;

    ReportBill m_bill;
    ReportFormats m_formats;
};

} // namespace kavrel
