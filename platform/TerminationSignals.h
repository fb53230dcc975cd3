// SIGTERM and SIGINT handled by the program itself, on its main thread, so that it ends as on a normal quit.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace orvane::platform {

// A desktop session that ends and a supervisor that stops a program send SIGTERM, Ctrl+C sends SIGINT. Left alone,
// the database client library catches both and shuts the process's connections down, and the program runs on
// without them. Made once per program, right after the application object and before the first database call,
// this turns each of the two signals into a call of `handler` from the event loop of the main thread (whatever loop
// runs then, a modal window's own included): the signal handler itself only writes the signal's number into a pipe
// (the self-pipe pattern: next to nothing is safe inside a handler), which a socket notifier watches. The client
// library keeps calling a handler that was in place before its own.
class TerminationSignals : public QObject {
public:
    using Handler = std::function<void(int signalNumber)>;

    explicit TerminationSignals(Handler handler, QObject* parent = nullptr);
    // Signals that arrive afterwards are dropped: the program is ending anyway.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void readPipe();

    Handler m_handler;
    int m_readEnd = -1;
    int m_writeEnd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace orvane::platform
