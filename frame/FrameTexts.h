// Captions and messages of the base maintenance window, exactly as the user sees them.
#pragma once

namespace frame::texts {

inline constexpr const char* kNoRight = "權限不足...!";

// Closing the window while its record is being entered or edited.
inline constexpr const char* kConfirmCloseUnsaved = "資料尚未存檔，確定要放棄修改並關閉視窗嗎?";

// "還原F9" while the record holds typing (No is the default: F9 sits beside F8).
inline constexpr const char* kConfirmCancelUnsaved = "資料尚未存檔，確定要放棄修改嗎?";
// The mark the window's title carries while its record holds typing not yet saved.
inline constexpr const char* kUnsavedMark = " *";

// Tool tips of the command bar: what the button does and its key.
inline constexpr const char* kNewTip = "新增一張單據 (F5)";
inline constexpr const char* kDeleteTip = "刪除這張單據 (F6)";
inline constexpr const char* kEditTip = "修改這張單據 (F7)";
inline constexpr const char* kSaveTip = "儲存這張單據 (F8)";
inline constexpr const char* kCancelTip = "放棄這張單據的修改 (F9, 有輸入時先詢問)";
inline constexpr const char* kRefreshTip = "重新讀取單據";
inline constexpr const char* kSearchTip = "查詢單據 (F1)";
inline constexpr const char* kPrintTip = "列印這張單據 (F2)";
inline constexpr const char* kCloseTip = "關閉視窗";

inline constexpr const char* kStateBrowse = "資料檢視狀態...";
inline constexpr const char* kStateEdit = "資料編輯狀態...";
inline constexpr const char* kStateInsert = "資料新增狀態...";

inline constexpr const char* kNew = "新增F5";
inline constexpr const char* kDelete = "刪除F6";
inline constexpr const char* kEdit = "修改F7";
inline constexpr const char* kSave = "儲存F8";
inline constexpr const char* kCancel = "還原F9";
inline constexpr const char* kRefresh = "更新";
inline constexpr const char* kFirst = "首筆";
inline constexpr const char* kPrior = "前筆";
inline constexpr const char* kNext = "次筆";
inline constexpr const char* kLast = "末筆";
inline constexpr const char* kSearch = "查詢F1";
inline constexpr const char* kPrint = "列印F2";
inline constexpr const char* kClose = "關閉";

inline constexpr const char* kFirstHint = "首筆記錄";
inline constexpr const char* kPriorHint = "前筆記錄";
inline constexpr const char* kNextHint = "次筆記錄";
inline constexpr const char* kLastHint = "末筆記錄";

// Titles of the message boxes.
inline constexpr const char* kInformationTitle = "訊息";
inline constexpr const char* kWarningTitle = "警告";
inline constexpr const char* kConfirmTitle = "確認";
inline constexpr const char* kErrorTitle = "錯誤";

// A fault of the program reached the command guard; the box adds what failed and where.
inline constexpr const char* kInternalError = "內部錯誤";
inline constexpr const char* kUnknownFault = "unknown exception";

} // namespace frame::texts
