// The one guard around every user-triggered action: a silent abort ends it, an error reaches the error box.
#pragma once

#include "data/Errors.h"
#include "frame/Messages.h"

#include <exception>
#include <utility>

namespace frame {

// Runs the action; returns true when it ran to its end. data::Abort ends it silently (the rule that refused has
// shown its own message); data::Error and other exceptions show their text in the error box. Nothing escapes, so
// the guard may stand at the top of any slot or event handler.
template <class Action>
bool guarded(Messages& messages, Action&& action)
{
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const data::Abort&) {
    } catch (const data::Error& e) {
        messages.error(e.message());
    } catch (const std::exception& e) {
        messages.error(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace frame
