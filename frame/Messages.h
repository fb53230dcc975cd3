// The one seam through which rules talk to the user: warnings, confirmations and error boxes.
#pragma once

#include <QString>

namespace frame {

// Windows implement it with message boxes; tests answer for the user. Every call is modal.
class Messages {
public:
    virtual ~Messages() = default;
    // The plain message box with one OK button (rights refusals: "權限不足...!").
    virtual void plain(const QString& text) = 0;
    // The window's warning box with one OK button (the bill rules' refusals).
    virtual void warning(const QString& text) = 0;
    // A Yes/No question; true for Yes. No is the default button: every question asks before deleting.
    virtual bool confirm(const QString& text) = 0;
    // A Yes/No question whose default button is No, for a step that loses work; true for Yes.
    virtual bool confirmDefaultNo(const QString& text) { return confirm(text); }
    // The platform's error box for errors raised by the dataset layer or the database.
    virtual void error(const QString& text) = 0;
};

} // namespace frame
