// The sales-history viewer's window: linked to the bill window's live item, it lists the sales history of the
// customer published last, and closes when "close" is published.
#pragma once

#include "outside/mendrin/SalesHistory.h"
#include "platform/LinkName.h"
#include "platform/LiveLink.h"

#include <QTimer>
#include <QWidget>
#include <memory>

class QLabel;
class QStandardItemModel;
class QTableView;

namespace data {
class Connection;
}
namespace orvane::platform {
class WindowAnnouncement;
}

namespace mendrin {

// The names a viewer links by when the clipboard holds no "Link": the host stand-in's live item.
orvane::platform::LinkName defaultLink();

// The toolkit's own texts (message box buttons, a table's context texts) in Traditional Chinese for the rest of
// the program's run. False when the translations are not installed.
bool installToolkitTranslation();

// Where the viewer opens on a screen whose free area is `available`: wholly inside it, at its right edge and top.
// On a screen narrower than 1280 pixels the bill window it serves takes the whole width, so the viewer keeps to
// the right half and the upper half at most: the customer, the product codes and the totals stay in sight.
// Frame: what the window system adds around the window.
QRect viewerGeometry(const QRect& available, const QSize& frame);

struct HistoryFormats {
    QString quantity = QStringLiteral("#,#0.##");
    QString price = QStringLiteral("#,#0.00");
    QString amount = QStringLiteral("#,#0.00");
    // The installation's display decimals (Tolmex.dat), where it can be read.
    static HistoryFormats fromSalesParameters(const QString& datPath);
};

class TFormMendrin : public QWidget {
    Q_OBJECT
public:
    // Announces the window of class TFormMendrin in the run folder while it is open.
    TFormMendrin(data::Connection& connection, const QString& runFolder, const HistoryFormats& formats,
                 QWidget* parent = nullptr);
    ~TFormMendrin() override;

    // Links to the item named by the clipboard's "Link", else to the default names; while no bill window serves
    // the item, tries again every second.
    void linkToBillWindow();
    // Moves and sizes the window by viewerGeometry() on its screen.
    void placeOnScreen();
    // A text of the item: a customer code to list, or "close" (a publication, not the text found on linking).
    void takeText(const QString& text, bool initial);

    const CustomerHistory& shown() const { return m_history; }
    bool isLinked() const { return m_link.isLinked(); }

    QLabel* LabelCustomer;
    QTableView* GridHistory;
    QLabel* LabelStatus;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void tryLink();
    void refresh();
    void showStatus();

    data::Connection& m_connection;
    HistoryFormats m_formats;
    orvane::platform::LiveLinkClient m_link;
    orvane::platform::LinkName m_lastLink;
    std::unique_ptr<orvane::platform::WindowAnnouncement> m_announcement;
    QStandardItemModel* m_model;
    QTimer m_relink;
    QTimer m_refresh;   // publications that come in a burst (a user scrolling) are read once
    QString m_pending;
    CustomerHistory m_history;
    QString m_error;
};

} // namespace mendrin
