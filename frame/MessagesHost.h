// What a window offers its bound controls: the messages seam through which their refusals and errors are shown.
#pragma once

namespace frame {

class Messages;

// Implemented by windows and dialogs; a control finds the nearest host among its parents (frame::messagesFor).
class MessagesHost {
public:
    virtual ~MessagesHost() = default;
    virtual Messages& messages() const = 0;
};

} // namespace frame
