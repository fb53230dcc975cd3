// The three names by which a client reaches a live text item: service, topic and item.
#pragma once

#include <QString>

namespace orvane::platform {

struct LinkName {
    QString service;   // the serving program's file name without its extension
    QString topic;
    QString item;

    bool isValid() const { return !service.isEmpty() && !topic.isEmpty() && !item.isEmpty(); }
    friend bool operator==(const LinkName&, const LinkName&) = default;
};

} // namespace orvane::platform
