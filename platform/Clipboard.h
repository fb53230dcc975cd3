// The clipboard as a live item's publication uses it: the published text as plain text, and the link to the item
// in the format named "Link" (service, topic and item, each followed by a NUL), written in one clipboard write.
#pragma once

#include "platform/LinkName.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvane::platform {

inline const QString kLinkFormat = QStringLiteral("Link");

QByteArray linkFormatBytes(const LinkName& link);
// Nothing unless the bytes are exactly three non-empty names, each followed by a NUL.
std::optional<LinkName> parseLinkFormat(const QByteArray& bytes);

// Replaces the clipboard's contents with the text and the link. Needs a running QGuiApplication.
void putTextAndLink(const QString& text, const LinkName& link);
// The link on the clipboard, if it holds one.
std::optional<LinkName> linkOnClipboard();

} // namespace orvane::platform
