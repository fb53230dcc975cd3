// Texts the module entry shows itself.
#pragma once

namespace module {

// An error that carries no text of its own.
inline constexpr const char* kUnknownError = "發生未知的錯誤。";
// Object name of every message box, so that the scripted driver finds and answers it.
inline constexpr const char* kMessageBoxName = "messageBox";

} // namespace module
