// A live text item that the installation's other programs link to, in place of a dynamic-data-exchange
// conversation: the server holds the text items of one service and topic, and a linked client hears every new
// text of its item at once.
//
// The conversation is a local socket in the installation's run folder, which only its owner can open; the server
// also refuses a peer that runs as another user. It keeps little for any peer: at most 16 connections, 8 items
// linked by each, names of at most 255 bytes; a connection that names no item within a few seconds, or does not
// read what is published to it, is dropped. Service and topic are compared without regard to case, as DDE
// does. A Windows build would put a DDE server conversation behind the same calls.
#pragma once

#include "platform/LinkName.h"

#include <QObject>
#include <QString>
#include <memory>

namespace orvane::platform {

// The socket of the conversation of service and topic in the run folder (see runFolderFor in TopWindows.h).
QString linkSocketPath(const QString& runFolder, const QString& service, const QString& topic);

class LiveLinkServer : public QObject {
    Q_OBJECT
public:
    LiveLinkServer(const QString& runFolder, const QString& service, const QString& topic,
                   QObject* parent = nullptr);
    ~LiveLinkServer() override;

    // False when the conversation could not be opened: another live server holds the names, or the run folder
    // cannot be written. The items still keep their text then, but nobody hears it.
    bool isListening() const;
    QString service() const;
    QString topic() const;

    QString itemText(const QString& item) const;
    // Keeps the text and sends it to every client linked to the item, also when it is the same text again.
    void setItemText(const QString& item, const QString& text);
    // Clients linked to the item.
    int linkCount(const QString& item) const;

signals:
    // A client linked to an item (it has been sent the item's text).
    void linked(const QString& item);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

class LiveLinkClient : public QObject {
    Q_OBJECT
public:
    explicit LiveLinkClient(const QString& runFolder, QObject* parent = nullptr);
    ~LiveLinkClient() override;

    // Links to the item. False, and unlinked, when no server holds the service and topic, or the item's name is
    // longer than the server takes (255 bytes of UTF-8, as DDE's names). A link made before is dropped first.
    bool link(const LinkName& name);
    void unlink();
    bool isLinked() const;
    LinkName name() const;
    QString text() const;   // the last text received

signals:
    // The item's text: once as the link is made (initial), then at every publication.
    void textReceived(const QString& text, bool initial);
    // The server went away.
    void unlinked();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orvane::platform
