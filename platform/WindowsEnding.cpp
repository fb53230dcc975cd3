// Closing every window of the program, innermost first, from the event loop.
#include "WindowsEnding.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace orvane::platform {

namespace {

constexpr int kStepMs = 50;
constexpr int kMaxSteps = 200;

bool isWindowLeft(QWidget* w)
{
    return w->isVisible() && !(w->windowFlags() & Qt::Popup);
}

} // namespace

bool closeWindowsStep()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return true;
    }
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        if (isWindowLeft(w))
            w->close();
    }
    return std::any_of(tops.begin(), tops.end(), isWindowLeft) || QApplication::activeModalWidget();
}

void endAllWindows(std::function<void()> whenClosed)
{
    if (!closeWindowsStep()) {
        if (whenClosed)
            whenClosed();
        return;
    }
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(kStepMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, steps = 0, whenClosed = std::move(whenClosed)]() mutable {
        if (++steps > kMaxSteps)
            std::_Exit(EXIT_FAILURE);
        if (closeWindowsStep())
            return;
        timer->stop();
        timer->deleteLater();
        if (whenClosed)
            whenClosed();
    });
    timer->start();
}

} // namespace orvane::platform
