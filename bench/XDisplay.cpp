// A virtual X display of the benchmark's own (Xvfb), for the window series on the xcb platform beside offscreen.
#include "XDisplay.h"

#include <QStandardPaths>

namespace bench {

namespace {
constexpr int kStartTimeoutMs = 10 * 1000;
}

XDisplay::XDisplay()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_error = QStringLiteral("no Xvfb (package xvfb)");
        return;
    }
    // -displayfd: the server takes the first free display and writes its number once it accepts clients, so
    // several runs side by side never meet on one display. Local clients only.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x1024x24")});
    if (!m_server.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("Xvfb did not start");
        return;
    }
    QByteArray out;
    while (!out.contains('\n') && m_server.waitForReadyRead(kStartTimeoutMs))
        out += m_server.readAllStandardOutput();
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (!ok) {
        m_error = QStringLiteral("Xvfb gave no display number");
        return;
    }
    m_display = u':' + QString::number(number);
}

XDisplay::~XDisplay()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(kStartTimeoutMs)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

} // namespace bench
