// The bill window's side of the sales-history viewer: the live item it publishes the current customer on, the
// clipboard copy of each publication, and starting the viewer.
#pragma once

#include "platform/LinkName.h"
#include "platform/LiveLink.h"

#include <QString>

namespace bill::outside {

// The service of the window's live item: the host executable's file name up to its first full stop.
QString hostServiceName(const QString& executablePath);

class ViewerLink {
public:
    // Opens the live item (conversation DdeServerSale, item DdeServerSaleItem1) in the installation's run folder,
    // under the service of the running host executable.
    explicit ViewerLink(const QString& installationFolder);
    ViewerLink(const QString& installationFolder, const QString& service);

    orvane::platform::LinkName link() const;
    orvane::platform::LiveLinkServer& server() { return m_server; }

    // A top-level window of the viewer's class exists.
    bool viewerRuns() const;
    // Sets the item's text (linked clients hear it at once), then puts the text and the item's link on the
    // clipboard.
    void publish(const QString& text);
    // Starts the viewer program of the installation folder, without arguments, unless a viewer window exists.
    // Whether the start worked is not reported.
    void startViewer(const QString& installationFolder);

private:
    QString m_runFolder;
    orvane::platform::LiveLinkServer m_server;
};

} // namespace bill::outside
