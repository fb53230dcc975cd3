// The live item link over a local socket of the run folder (Linux).
//
// Frames on the socket: a 32-bit big-endian length, then the payload. A client sends the name of an item it links
// to (UTF-8); the server answers with the item's text at once and again at every publication: one byte, 'I' for
// the text as the link is made or 'U' for a publication, then the text (UTF-8).
#include "platform/LiveLink.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvane::platform {

namespace {

// One line of text from the server; anything longer is not this conversation and ends the connection.
constexpr quint32 kMaxFrame = 64 * 1024;
// What a peer may hold of the server. Item names are as long as DDE allows them (255); a peer links a few items
// (the viewer links one); the installation runs a handful of programs. A peer past one of these is dropped (or,
// past the connections, refused), so no peer can make the window keep more than a few kilobytes for it.
constexpr quint32 kMaxItemName = 255;
constexpr int kMaxItemsPerPeer = 8;
constexpr int kMaxPeers = 16;
constexpr qint64 kPeerReadBuffer = 4096;
// A connection that has not named an item by then is dropped: a half-sent frame holds no slot for long.
constexpr int kFirstLinkMs = 3000;
// Publications that a peer does not read pile up in its socket; past this it is dropped.
constexpr qint64 kMaxUnsentBytes = 1024 * 1024;
constexpr int kConnectWaitMs = 1000;
constexpr char kInitial = 'I';
constexpr char kUpdate = 'U';

QByteArray frame(const QByteArray& payload)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), bytes.data());
    return bytes + payload;
}

// Splits the complete frames off the front of the buffer. False when a frame announces more than maxFrame.
bool takeFrames(QByteArray& buffer, QList<QByteArray>& frames, quint32 maxFrame = kMaxFrame)
{
    while (buffer.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(buffer.constData());
        if (length > maxFrame)
            return false;
        if (quint32(buffer.size()) < 4 + length)
            break;
        frames.append(buffer.mid(4, qsizetype(length)));
        buffer.remove(0, 4 + qsizetype(length));
    }
    return true;
}

QString key(const QString& name)
{
    return name.toCaseFolded();
}

// The largest socket path the system takes, terminating NUL excluded.
constexpr qsizetype kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;

// A per-user folder that only this user can open, for run folders too deep for a socket path.
QString userRuntimeFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    struct stat info {};
    if (::stat(runtime.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 077) != 0)
        return {};
    return QFile::decodeName(runtime);
}

bool peerIsSameUser(const QLocalSocket& socket)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::geteuid();
}

} // namespace

QString linkSocketPath(const QString& runFolder, const QString& service, const QString& topic)
{
    // The names come from the clipboard too: hashed, they can never reach outside the folder.
    const QByteArray names = (key(service) + QLatin1Char('\n') + key(topic)).toUtf8();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(names, QCryptographicHash::Sha1).toHex().left(20));
    const QString path = QDir(runFolder).filePath(QStringLiteral("link-%1.sock").arg(hash));
    if (QFile::encodeName(path).size() <= kMaxSocketPath)
        return path;
    // Too deep for a socket: the user's runtime folder, named by the run folder too so installations stay apart.
    const QString runtime = userRuntimeFolder();
    if (runtime.isEmpty())
        return path;
    const QByteArray whole = QFile::encodeName(QFileInfo(runFolder).absoluteFilePath()) + '\n' + names;
    return QDir(runtime).filePath(QStringLiteral("orvane-link-%1.sock")
                                      .arg(QString::fromLatin1(QCryptographicHash::hash(whole, QCryptographicHash::Sha1).toHex().left(24))));
}

// --- server ------------------------------------------------------------------------------------------------------

struct LiveLinkServer::Impl {
    QString service;
    QString topic;
    QLocalServer server;
    QHash<QString, QString> texts;   // by item key
    struct Peer {
        QPointer<QLocalSocket> socket;
        QByteArray buffer;
        QList<QString> items;   // keys
    };
    QList<Peer*> peers;

    ~Impl() { qDeleteAll(peers); }

    Peer* peerOf(QLocalSocket* socket)
    {
        for (Peer* peer : peers) {
            if (peer->socket == socket)
                return peer;
        }
        return nullptr;
    }

    void drop(QLocalSocket* socket)
    {
        for (qsizetype i = 0; i < peers.size(); ++i) {
            if (peers[i]->socket == socket) {
                delete peers.takeAt(i);
                break;
            }
        }
        socket->deleteLater();
    }
};

LiveLinkServer::LiveLinkServer(const QString& runFolder, const QString& service, const QString& topic, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>())
{
    d->service = service;
    d->topic = topic;
    const QString path = linkSocketPath(runFolder, service, topic);
    // A live server keeps its names; a socket file left by a server that is gone is taken over (listening puts a
    // new socket in its place).
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(kConnectWaitMs))
            return;
    }
    d->server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!d->server.listen(path))
        return;
    connect(&d->server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = d->server.nextPendingConnection()) {
            if (!peerIsSameUser(*socket) || d->peers.size() >= kMaxPeers) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            // A flood stays in the system's socket buffer until this side has read what came before.
            socket->setReadBufferSize(kPeerReadBuffer);
            auto* peer = new Impl::Peer{socket, {}, {}};
            d->peers.append(peer);
            connect(socket, &QLocalSocket::disconnected, this, [this, socket] { d->drop(socket); });
            QTimer::singleShot(kFirstLinkMs, socket, [this, socket] {
                const Impl::Peer* peer = d->peerOf(socket);
                if (peer && peer->items.isEmpty())
                    socket->abort();
            });
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                Impl::Peer* peer = d->peerOf(socket);
                if (!peer)
                    return;
                peer->buffer += socket->readAll();
                QList<QByteArray> frames;
                if (!takeFrames(peer->buffer, frames, kMaxItemName)) {
                    socket->abort();
                    return;
                }
                for (const QByteArray& payload : frames) {
                    // A write may find the peer gone (and dropped) before the next frame.
                    peer = d->peerOf(socket);
                    if (!peer)
                        return;
                    const QString item = QString::fromUtf8(payload);
                    const QString itemKey = key(item);
                    if (!peer->items.contains(itemKey)) {
                        if (peer->items.size() >= kMaxItemsPerPeer) {
                            socket->abort();
                            return;
                        }
                        peer->items.append(itemKey);
                    }
                    socket->write(frame(kInitial + d->texts.value(itemKey).toUtf8()));
                    if (socket->bytesToWrite() > kMaxUnsentBytes) {
                        socket->abort();
                        return;
                    }
                    emit linked(item);
                }
            });
        }
    });
}

LiveLinkServer::~LiveLinkServer()
{
    for (Impl::Peer* peer : d->peers) {
        if (peer->socket) {
            peer->socket->disconnect(this);
            peer->socket->flush();
            peer->socket->disconnectFromServer();
        }
    }
    d->server.close();
}

bool LiveLinkServer::isListening() const
{
    return d->server.isListening();
}

QString LiveLinkServer::service() const
{
    return d->service;
}

QString LiveLinkServer::topic() const
{
    return d->topic;
}

QString LiveLinkServer::itemText(const QString& item) const
{
    return d->texts.value(key(item));
}

void LiveLinkServer::setItemText(const QString& item, const QString& text)
{
    const QString itemKey = key(item);
    d->texts.insert(itemKey, text);
    const QByteArray bytes = frame(kUpdate + text.toUtf8());
    // The sockets first: a peer found gone while it is written to leaves the list at once.
    QList<QPointer<QLocalSocket>> linked;
    for (const Impl::Peer* peer : d->peers) {
        if (peer->socket && peer->items.contains(itemKey))
            linked.append(peer->socket);
    }
    for (const QPointer<QLocalSocket>& socket : linked) {
        if (!socket || !d->peerOf(socket))
            continue;
        socket->write(bytes);
        // Sent now, not when the event loop next runs: a publication just before the window closes must
        // still reach its clients.
        socket->flush();
        if (socket->bytesToWrite() > kMaxUnsentBytes)
            socket->abort();
    }
}

int LiveLinkServer::linkCount(const QString& item) const
{
    const QString itemKey = key(item);
    int count = 0;
    for (const Impl::Peer* peer : d->peers) {
        if (peer->socket && peer->items.contains(itemKey))
            ++count;
    }
    return count;
}

// --- client ------------------------------------------------------------------------------------------------------

struct LiveLinkClient::Impl {
    QString runFolder;
    LinkName name;
    QString text;
    QByteArray buffer;
    QLocalSocket* socket = nullptr;
};

LiveLinkClient::LiveLinkClient(const QString& runFolder, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>())
{
    d->runFolder = runFolder;
}

LiveLinkClient::~LiveLinkClient()
{
    if (d->socket)
        d->socket->disconnect(this);
}

bool LiveLinkClient::link(const LinkName& name)
{
    unlink();
    // A name the server would not take (see kMaxItemName) links to nothing.
    if (!name.isValid() || quint32(name.item.toUtf8().size()) > kMaxItemName)
        return false;
    auto* socket = new QLocalSocket(this);
    socket->connectToServer(linkSocketPath(d->runFolder, name.service, name.topic));
    if (!socket->waitForConnected(kConnectWaitMs)) {
        delete socket;
        return false;
    }
    d->socket = socket;
    d->name = name;
    d->buffer.clear();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket != d->socket)
            return;
        d->buffer += socket->readAll();
        QList<QByteArray> frames;
        const bool sound = takeFrames(d->buffer, frames);
        for (const QByteArray& payload : frames) {
            if (payload.isEmpty())
                continue;
            d->text = QString::fromUtf8(payload.mid(1));
            emit textReceived(d->text, payload.at(0) == kInitial);
            if (socket != d->socket)
                return;   // a receiver unlinked or linked anew
        }
        if (!sound)
            socket->abort();
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        if (socket != d->socket)
            return;
        d->socket = nullptr;
        socket->deleteLater();
        emit unlinked();
    });
    socket->write(frame(name.item.toUtf8()));
    socket->flush();
    return true;
}

void LiveLinkClient::unlink()
{
    QLocalSocket* socket = std::exchange(d->socket, nullptr);
    if (!socket)
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

bool LiveLinkClient::isLinked() const
{
    return d->socket != nullptr;
}

LinkName LiveLinkClient::name() const
{
    return d->name;
}

QString LiveLinkClient::text() const
{
    return d->text;
}

} // namespace orvane::platform
