// The bill window and the sales-history viewer: "歷史售價" and the publications of the current customer.
#include "bill/FrmOrvane.h"

#include "bill/BillWiring.h"
#include "bill/outside/OutsideTexts.h"
#include "bill/outside/ViewerLink.h"
#include "data/Dataset.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>

namespace bill {

namespace {

// The pointer moving over the top bar itself (not over a control on it), and the window going away for good: hidden
// by the program (a close that was not refused, the end of the modal loop), after it had been shown. A press on
// "關閉" is no close yet: the question about unsaved changes may still keep the window, and with it the viewer.
class OutsideToolsFilter : public QObject {
public:
    OutsideToolsFilter(QWidget* topBar, QWidget* window, std::function<void()> topBarMove,
                       std::function<void()> windowClosed, QObject* parent)
        : QObject(parent)
        , m_topBar(topBar)
        , m_window(window)
        , m_topBarMove(std::move(topBarMove))
        , m_windowClosed(std::move(windowClosed))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_topBar && event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (!m_topBar->childAt(move->position().toPoint()))
                m_topBarMove();
        } else if (watched == m_window && event->type() == QEvent::Show) {
            m_shown = true;
        } else if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous() && m_shown) {
            // A minimised window is hidden by the system (spontaneously) and comes back.
            m_shown = false;
            m_windowClosed();
        }
        return false;
    }

private:
    QWidget* m_topBar;
    QWidget* m_window;
    std::function<void()> m_topBarMove;
    std::function<void()> m_windowClosed;
    bool m_shown = false;
};

QString currentCustomer(const data::Dataset& master)
{
    if (!master.isActive() || master.isEmpty())
        return {};
    return master.fieldByName(QStringLiteral("CUST_ID")).asString();
}

} // namespace

void TFormOrvane::attachOutsideTools()
{
    // The live item exists for the window's whole life, so a viewer started by hand links too.
    m_viewerLink = std::make_unique<outside::ViewerLink>(hostFolder());
    ClientDataSet1 = new data::Dataset(QStringLiteral("ClientDataSet1"), this);

    connect(N4, &QAction::triggered, this, [this] { runGuarded([this] { N4Click(); }); });
    connect(bsSkinButton1, &QPushButton::clicked, this, [this] { runGuarded([this] { bsSkinButton1Click(); }); });
    // Moves over the bar reach it only while it tracks the pointer without a button held.
    bsSkinPanel1->setMouseTracking(true);
    // "close" goes to the viewer when the window really closes (by "關閉" or otherwise), not when "關閉" is
    // pressed: a No to the unsaved-changes question keeps both open.
    auto* filter = new OutsideToolsFilter(
        bsSkinPanel1, this, [this] { runGuarded([this] { bsSkinPanel1MouseMove(); }); },
        [this] { runGuarded([this] { SpeedButtonNMouseDown(); }); }, this);
    bsSkinPanel1->installEventFilter(filter);
    installEventFilter(filter);
}

void TFormOrvane::N4Click()
{
    m_viewerLink->startViewer(hostFolder());
}

void TFormOrvane::publishCustomerToViewer()
{
    // The list closing with the window is no change of customer.
    if (!m_viewerLink || !wiring().CDS_SaleMaster->isActive())
        return;
    runGuarded([this] {
        if (m_viewerLink->viewerRuns())
            m_viewerLink->publish(currentCustomer(*wiring().CDS_SaleMaster));
    });
}

void TFormOrvane::bsSkinPanel1MouseMove()
{
    // Whether or not the viewer runs: the pointer crosses the bar on its way to "其他功能", so the link is on the
    // clipboard when the viewer is started from there.
    m_viewerLink->publish(currentCustomer(*wiring().CDS_SaleMaster));
}

void TFormOrvane::SpeedButtonNMouseDown()
{
    if (m_viewerLink->viewerRuns())
        m_viewerLink->publish(outside::kCloseText);
}

} // namespace bill
