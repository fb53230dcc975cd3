// Finding a top-level window of another program by its class name or its title.
//
// There is no desktop-wide window list that works on every display (offscreen included), so a program that owns
// such a window announces it while the window exists: a file in the installation's run folder that records the
// class and the title and stays locked by its owner. A file whose lock is free belongs to a process that is gone
// and is swept away by the next look-up. A Windows build would put FindWindow behind the same two calls.
#pragma once

#include <QString>

namespace orvane::platform {

class WindowAnnouncement {
public:
    // Announces the window until destruction. Failing to write the announcement (a read-only folder) leaves the
    // window unannounced: the window itself must not fail for it.
    WindowAnnouncement(const QString& runFolder, const QString& className, const QString& title);
    ~WindowAnnouncement();

    WindowAnnouncement(const WindowAnnouncement&) = delete;
    WindowAnnouncement& operator=(const WindowAnnouncement&) = delete;

    bool isAnnounced() const { return m_fd >= 0; }

private:
    QString m_path;
    int m_fd = -1;
};

// True when a live process announces a window matching both names; an empty name is not matched on (both empty:
// any announced window).
bool topLevelWindowExists(const QString& runFolder, const QString& className, const QString& title);

// The run folder of an installation: its subfolder "run", created when missing and kept owner-only.
QString runFolderFor(const QString& installationFolder);

} // namespace orvane::platform
