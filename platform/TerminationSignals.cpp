// SIGTERM and SIGINT through a self-pipe into the main thread's event loop (Linux).
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace orvane::platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// The pipe's writing end for the handler; -1 while no receiver is in place.
std::atomic<int> g_writeEnd{-1};

extern "C" void onTerminationSignal(int signalNumber)
{
    const int saved = errno;
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a request to end: this one may be dropped.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler))
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("termination signals: no pipe");
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    int expected = -1;
    if (!g_writeEnd.compare_exchange_strong(expected, m_writeEnd)) {
        ::close(m_readEnd);
        ::close(m_writeEnd);
        throw std::logic_error("termination signals: one receiver per process");
    }
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // The handler stays in place (the client library may have chained it behind its own): it just finds no pipe.
    g_writeEnd.store(-1);
    ::close(m_writeEnd);
    ::close(m_readEnd);
}

void TerminationSignals::readPipe()
{
    unsigned char numbers[16];
    const ssize_t got = ::read(m_readEnd, numbers, sizeof numbers);
    for (ssize_t i = 0; i < got; ++i) {
        if (m_handler)
            m_handler(numbers[i]);
    }
}

} // namespace orvane::platform
