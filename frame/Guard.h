// The one guard around every user-triggered action: a silent abort ends it, an error reaches the error box, and a
// fault of the program itself is reported as one.
#pragma once

#include "data/Errors.h"
#include "frame/Messages.h"

#include <exception>
#include <source_location>
#include <utility>

namespace frame {

// A fault reached the guard at `where` (the guarded call): logged with that place and the exception's type, and
// shown as an internal error so that it is never taken for a refusal. what: the exception's text, nullptr when it
// carries none. Called from the handler that caught it.
void reportFault(Messages& messages, const char* what, const std::source_location& where);

// Runs the action; returns true when it ran to its end. data::Abort ends it silently (the rule that refused has
// shown its own message); data::Error (refusals of the dataset layer, conversion and database errors) shows its
// text in the error box. Anything else is a fault of the program (a logic error, a failed invariant): reportFault.
// Nothing escapes, so the guard may stand at the top of any slot or event handler.
template <class Action>
bool guarded(Messages& messages, Action&& action, const std::source_location& where = std::source_location::current())
{
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const data::Abort&) {
    } catch (const data::Error& e) {
        messages.error(e.message());
    } catch (const std::exception& e) {
        reportFault(messages, e.what(), where);
    } catch (...) {
        reportFault(messages, nullptr, where);
    }
    return false;
}

} // namespace frame
