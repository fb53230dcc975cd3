// A virtual X display of the benchmark's own (Xvfb), for the window series on the xcb platform beside offscreen.
#pragma once

#include <QProcess>
#include <QString>

namespace bench {

// Starts Xvfb on a free display number (it picks one itself and tells it); stops it when destroyed.
class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool isRunning() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }   // ":N"
    QString error() const { return m_error; }        // why it did not start

private:
    QProcess m_server;
    QString m_display;
    QString m_error;
};

} // namespace bench
