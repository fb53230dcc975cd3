// Runs a driver script against the live widgets, step by step, also inside modal windows and message boxes.
#pragma once

#include "Script.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <cstdio>
#include <functional>

namespace host {

// Steps run from timers on whatever event loop is running: the host's, ShowForm's modal loop, or the loop of a
// message box that a step opened. One JSON object per step goes to the output; the run stops at the first failure.
class ScriptDriver : public QObject {
    Q_OBJECT
public:
    explicit ScriptDriver(Script script, std::FILE* output = stdout, QObject* parent = nullptr);

    void start();
    // The host tells the driver about each ShowForm call, for the "returned" step and for closing down.
    void callStarted();
    void callReturned(int value);
    // ShowForm will not be called again: the rest of the script runs in the host's own loop, which the driver quits.
    void setNoMoreCalls();

    // No further ShowForm call should be made: the script failed or has ended.
    bool isStopping() const { return m_phase == Phase::Finishing || m_phase == Phase::Done; }
    bool isDone() const { return m_phase == Phase::Done; }
    bool hasPassed() const { return !m_failed; }
    // The program is asked to end: no further step runs, and the windows are closed as at the end of the script.
    void stop();

    // Each step kind has one handler: an action, after which the step settles and is judged, or a beginning that
    // runs the step's own phases (waiting, awaiting a return).
    using Action = QString (ScriptDriver::*)(const Step&);
    using Beginning = void (ScriptDriver::*)(const Step&);

protected:
    // Sees the pointer's moves and the tool-tip events on their way, for the hover step.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Phase { Idle, Acting, Settling, Waiting, AwaitReturn, Finishing, Done };
    using Fields = QList<QPair<QString, QJsonValue>>;

    void schedule(int ms);
    void tick(quint64 token);
    void beginStep();
    void completeStep(const QString& error);
    void startFinishing();
    void finishTick();

    // The table of step kinds names the handlers below (StepKinds.cpp).
    friend struct StepKindTable;

    QString runKey(const Step& step);
    QString runType(const Step& step);
    QString runFocus(const Step& step);
    QString runClick(const Step& step);
    QString runDoubleClick(const Step& step);
    QString runHover(const Step& step);
    QString runMenu(const Step& step);
    QString runCell(const Step& step);
    QString runCellButton(const Step& step);
    QString runMessage(const Step& step);
    QString runExpect(const Step& step);
    QString runDump(const Step& step);
    QString runRead(const Step& step);
    QString runClose(const Step& step);
    QString runWriteFile(const Step& step);
    QString runScreenshot(const Step& step);
    void beginWait(const Step& step);
    void beginReturned(const Step& step);

    QString expectCell(const QJsonObject& expect);
    QString expectWidget(const QJsonObject& expect);
    QString expectApplication(const QJsonObject& expect);
    // A pointer step acts once its window can take the pointer (shown, and for a hover active).
    bool pointerCanAct(const Step& step);
    bool hoverSettled() const;
    QString checkReturned(const Step& step);
    QString unexpectedBox();
    void report(int stepNumber, bool ok, const QString& error);

    Script m_script;
    std::FILE* m_output;
    Phase m_phase = Phase::Idle;
    int m_index = 0;              // the step being run
    quint64 m_serial = 0;         // changes with every step begun, so a blocked action knows it was overtaken
    quint64 m_token = 0;          // only the latest scheduled tick acts
    int m_settleTicks = 0;
    int m_finishAttempts = 0;
    Fields m_fields;              // what the running step reports beside ok/error
    bool m_failed = false;
    bool m_callInProgress = false;
    bool m_noMoreCalls = false;
    bool m_unseenReturn = false;  // a ShowForm return that no "returned" step has checked yet
    int m_lastReturn = 0;
    // A step may wait before it acts (a pointer step for its window): which step, and since when.
    int m_waitingIndex = -1;
    QElapsedTimer m_waitingSince;
    // A settling step first waits until this holds (or the deadline passes), polled from the event loop.
    std::function<bool()> m_until;
    QDeadlineTimer m_untilDeadline;
    // The hover step: the widget under the pointer, what the event filter saw since the move, and whether a tool
    // tip was up before it (that tip may be on its way out).
    QPointer<QWidget> m_hovered;
    bool m_pointerMoved = false;
    bool m_tipEventSeen = false;
    bool m_tipWasVisible = false;
    QElapsedTimer m_sinceTipEvent;
};

} // namespace host
