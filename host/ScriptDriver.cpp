// The scripted driver's run: each step begun, settled, judged and reported from timers on the live event loops, by
// the handler of its kind (the handlers are in ScriptSteps.cpp).
#include "ScriptDriver.h"

#include "WidgetLookup.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <unistd.h>

namespace host {

namespace {

// Passes of the event loop after an action before it is judged: queued calls and the model updates that follow an
// editor's commit arrive a pass or two later.
constexpr int kSettleTicks = 3;
// How long a "returned" step waits for ShowForm to come back before it fails.
constexpr int kReturnTimeoutMs = 30000;
// Closing down: the pause between attempts, and how many attempts before giving up on a window that stays open.
constexpr int kFinishTickMs = 10;
constexpr int kFinishAttempts = 1000;
// How often a step looks again at what it waits for.
constexpr int kPollMs = 10;

QByteArray jsonText(const QJsonValue& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

ScriptDriver::ScriptDriver(Script script, std::FILE* output, QObject* parent)
    : QObject(parent), m_script(std::move(script)), m_output(output)
{
}

void ScriptDriver::start()
{
    qApp->installEventFilter(this);
    m_phase = Phase::Idle;
    schedule(0);
}

void ScriptDriver::callStarted()
{
    m_callInProgress = true;
}

void ScriptDriver::callReturned(int value)
{
    m_callInProgress = false;
    m_unseenReturn = true;
    m_lastReturn = value;
    if (m_phase == Phase::AwaitReturn)
        completeStep(checkReturned(m_script.steps.at(m_index)));
}

void ScriptDriver::setNoMoreCalls()
{
    m_noMoreCalls = true;
}

void ScriptDriver::schedule(int ms)
{
    const quint64 token = ++m_token;
    QTimer::singleShot(ms, Qt::PreciseTimer, this, [this, token] { tick(token); });
}

void ScriptDriver::tick(quint64 token)
{
    // Each tick schedules at most one successor; older ticks still queued are stale.
    if (token != m_token)
        return;
    switch (m_phase) {
    case Phase::Idle:
        beginStep();
        return;
    case Phase::Acting:
        // The running action has opened an event loop of its own (a modal window or a message box) and waits in it:
        // judge the step as it stands, and go on from inside that loop.
        completeStep(QString());
        return;
    case Phase::Settling:
        if (m_until) {
            if (!m_until() && !m_untilDeadline.hasExpired()) {
                schedule(kPollMs);
                return;
            }
            m_until = nullptr;
        }
        if (++m_settleTicks < kSettleTicks) {
            schedule(0);
            return;
        }
        completeStep(QString());
        return;
    case Phase::Waiting:
        m_phase = Phase::Settling;
        m_settleTicks = 0;
        schedule(0);
        return;
    case Phase::AwaitReturn:
        completeStep(QStringLiteral("ShowForm did not return within %1 ms").arg(kReturnTimeoutMs));
        return;
    case Phase::Finishing:
        finishTick();
        return;
    case Phase::Done:
        return;
    }
}

void ScriptDriver::beginStep()
{
    if (m_index >= m_script.steps.size()) {
        startFinishing();
        return;
    }
    const Step step = m_script.steps.at(m_index);
    if (m_waitingIndex != m_index) {
        m_waitingIndex = m_index;
        m_waitingSince.start();
    }
    if (!pointerCanAct(step)) {
        schedule(kPollMs);
        return;
    }
    m_fields.clear();
    m_until = nullptr;
    const quint64 serial = ++m_serial;
    const Handler& handler = handlerFor(step.kind);
    if (handler.begin) {
        (this->*handler.begin)(step);
        return;
    }

    m_phase = Phase::Acting;
    schedule(0);   // fires only if the action below runs an event loop of its own
    const QString error = (this->*handler.act)(step);
    if (serial != m_serial || m_phase != Phase::Acting)
        return;   // judged and overtaken from inside the loop the action opened
    if (!error.isEmpty()) {
        completeStep(error);
        return;
    }
    m_phase = Phase::Settling;
    m_settleTicks = 0;
    schedule(0);
}

const ScriptDriver::Handler& ScriptDriver::handlerFor(StepKind kind)
{
    static const Handler handlers[] = {
        {StepKind::Key, &ScriptDriver::runKey},
        {StepKind::Type, &ScriptDriver::runType},
        {StepKind::Focus, &ScriptDriver::runFocus},
        {StepKind::Click, &ScriptDriver::runClick},
        {StepKind::DoubleClick, &ScriptDriver::runDoubleClick},
        {StepKind::Hover, &ScriptDriver::runHover},
        {StepKind::Menu, &ScriptDriver::runMenu},
        {StepKind::Cell, &ScriptDriver::runCell},
        {StepKind::Message, &ScriptDriver::runMessage},
        {StepKind::Expect, &ScriptDriver::runExpect},
        {StepKind::Dump, &ScriptDriver::runDump},
        {StepKind::Read, &ScriptDriver::runRead},
        {StepKind::Close, &ScriptDriver::runClose},
        {StepKind::WriteFile, &ScriptDriver::runWriteFile},
        {StepKind::Screenshot, &ScriptDriver::runScreenshot},
        {StepKind::Wait, nullptr, &ScriptDriver::beginWait},
        {StepKind::Returned, nullptr, &ScriptDriver::beginReturned},
    };
    const auto found = std::find_if(std::begin(handlers), std::end(handlers),
                                    [kind](const Handler& handler) { return handler.kind == kind; });
    // The parser makes only the kinds listed.
    Q_ASSERT(found != std::end(handlers));
    return *found;
}

void ScriptDriver::beginWait(const Step& step)
{
    m_phase = Phase::Waiting;
    schedule(step.number);
}

void ScriptDriver::beginReturned(const Step& step)
{
    // A return not yet checked by an earlier "returned" step is this step's; otherwise the running call's.
    if (!m_unseenReturn && m_callInProgress) {
        m_phase = Phase::AwaitReturn;
        schedule(kReturnTimeoutMs);
        return;
    }
    completeStep(checkReturned(step));
}

void ScriptDriver::completeStep(const QString& error)
{
    QString failure = error;
    if (failure.isEmpty())
        failure = unexpectedBox();
    report(m_index + 1, failure.isEmpty(), failure);
    if (!failure.isEmpty()) {
        m_failed = true;
        startFinishing();
        return;
    }
    ++m_index;
    m_phase = Phase::Idle;
    schedule(0);
}

QString ScriptDriver::unexpectedBox()
{
    QMessageBox* box = openMessageBox();
    if (!box)
        return {};
    // Screenshots may be taken of the box before the step that answers it: by its buttons, or by keys typed at
    // it as a user would.
    int next = m_index + 1;
    while (next < m_script.steps.size() && m_script.steps.at(next).kind == StepKind::Screenshot)
        ++next;
    if (next < m_script.steps.size()
        && (m_script.steps.at(next).kind == StepKind::Message || m_script.steps.at(next).kind == StepKind::Key
            || m_script.steps.at(next).kind == StepKind::Type))
        return {};
    m_fields.append({QStringLiteral("message"), box->text()});
    return QStringLiteral("unexpected message box");
}

QString ScriptDriver::checkReturned(const Step& step)
{
    if (!m_unseenReturn)
        return QStringLiteral("ShowForm has not returned since the last check");
    m_unseenReturn = false;
    m_fields.append({QStringLiteral("returned"), m_lastReturn});
    if (m_lastReturn != step.number)
        return QStringLiteral("ShowForm returned %1, expected %2").arg(m_lastReturn).arg(step.number);
    return {};
}

void ScriptDriver::startFinishing()
{
    m_phase = Phase::Finishing;
    m_finishAttempts = 0;
    schedule(0);
}

void ScriptDriver::finishTick()
{
    // Innermost first; a window may open another box while it closes, which a later tick closes in turn.
    if (++m_finishAttempts > kFinishAttempts) {
        std::fputs("orvane-host: the windows did not close\n", stderr);
        std::fflush(m_output);
        ::_exit(3);
    }
    // Closing a window may open a box inside the close (a pending field edit refused as its editor loses the focus):
    // the next tick must already be due, so that it fires inside that box's loop and closes it.
    schedule(kFinishTickMs);
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        if (w->isVisible() && !(w->windowFlags() & Qt::Popup))
            w->close();
    }
    const bool windowLeft = std::any_of(tops.begin(), tops.end(), [](QWidget* w) {
        return w->isVisible() && !(w->windowFlags() & Qt::Popup);
    });
    if (m_callInProgress || windowLeft || QApplication::activeModalWidget())
        return;   // the tick already due carries on
    ++m_token;    // nothing left to close: drop it
    m_phase = Phase::Done;
    if (m_noMoreCalls)
        QCoreApplication::quit();
}

void ScriptDriver::report(int stepNumber, bool ok, const QString& error)
{
    QByteArray line = "{\"step\":" + QByteArray::number(stepNumber) + ",\"ok\":" + (ok ? "true" : "false");
    if (!ok)
        line += ",\"error\":" + jsonText(error);
    for (const auto& [key, value] : m_fields)
        line += ",\"" + key.toUtf8() + "\":" + jsonText(value);
    line += "}\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), m_output);
    std::fflush(m_output);
}

} // namespace host
