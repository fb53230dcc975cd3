// The clipboard's text and "Link" formats through Qt's clipboard.
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>

namespace orvane::platform {

// Converts a link's three names to and from NUL-terminated UTF-8 bytes and moves them through Qt's
// clipboard. Writing puts text and link into one QMimeData; reading checks the format's presence
// and then its bytes.
QByteArray linkFormatBytes(const LinkName& link)
{
    QByteArray bytes;
    for (const QString& name : {link.service, link.topic, link.item}) {
        bytes += name.toUtf8();
        bytes += '\0';
    }
    return bytes;
}

std::optional<LinkName> parseLinkFormat(const QByteArray& bytes)
{
    if (!bytes.endsWith('\0'))
        return std::nullopt;
    // The last NUL is cut first; otherwise three names would split into four parts, the last one
    // empty.
    const QList<QByteArray> parts = bytes.chopped(1).split('\0');
    if (parts.size() != 3)
        return std::nullopt;
    LinkName link{QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2])};
    // Two adjacent NULs still give three parts, so empty names are caught here.
    if (!link.isValid())
        return std::nullopt;
    return link;
}

void putTextAndLink(const QString& text, const LinkName& link)
{
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(kLinkFormat, linkFormatBytes(link));
    // The clipboard takes the data over.
    QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<LinkName> linkOnClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(kLinkFormat))
        return std::nullopt;
    return parseLinkFormat(data->data(kLinkFormat));
}

} // namespace orvane::platform
