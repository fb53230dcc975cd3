// The bill window's side of the sales-history viewer: live item, clipboard copy, viewer start.
#include "bill/outside/ViewerLink.h"

#include "bill/outside/OutsideTexts.h"
#include "platform/Clipboard.h"
#include "platform/Programs.h"
#include "platform/TopWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace bill::outside {

// The folder is removed first, so full stops in folder names do not count: "/a.b/orvane-host.exe"
// gives "orvane-host". A name without a full stop is returned whole.
QString hostServiceName(const QString& executablePath)
{
    return QFileInfo(executablePath).fileName().section(QLatin1Char('.'), 0, 0);
}

ViewerLink::ViewerLink(const QString& installationFolder)
    : ViewerLink(installationFolder, hostServiceName(QCoreApplication::applicationFilePath()))
{
}

// m_server is built from m_runFolder, so the class must keep declaring m_runFolder first.
ViewerLink::ViewerLink(const QString& installationFolder, const QString& service)
    : m_runFolder(orvane::platform::runFolderFor(installationFolder))
    , m_server(m_runFolder, service, kLinkTopic)
{
}

orvane::platform::LinkName ViewerLink::link() const
{
    // Taken from the server itself, so the link on the clipboard names the same conversation that
    // publish updates.
    return {m_server.service(), m_server.topic(), kLinkItem};
}

bool ViewerLink::viewerRuns() const
{
    return orvane::platform::topLevelWindowExists(m_runFolder, kViewerClass, {});
}

void ViewerLink::publish(const QString& text)
{
    // Set first, so that the item already holds this text when its link reaches the clipboard.
    m_server.setItemText(kLinkItem, text);
    orvane::platform::putTextAndLink(text, link());
}

void ViewerLink::startViewer(const QString& installationFolder)
{
    if (viewerRuns())
        return;
    orvane::platform::startProgram(QDir(installationFolder).filePath(kViewerProgram), {}, nullptr);
}

} // namespace bill::outside
