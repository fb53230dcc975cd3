// Captions and messages of the search dialogs, exactly as the user sees them.
#pragma once

namespace search::texts {

inline constexpr const char* kGetdataCaption = "資料查詢擷取";
inline constexpr const char* kGetdataMutiCaption = "資料查詢擷取(覆選)";

inline constexpr const char* kColumnChooserTitle = "搜尋欄位選擇";
inline constexpr const char* kExact = "完全";
inline constexpr const char* kPrefix = "字首";
inline constexpr const char* kContains = "其中有";
inline constexpr const char* kFind = "開始尋找";
inline constexpr const char* kReset = "條件重設";
inline constexpr const char* kResetHint = "重設條件";
inline constexpr const char* kFirst = "首筆";
inline constexpr const char* kPrior = "前筆";
inline constexpr const char* kNext = "次筆";
inline constexpr const char* kLast = "末筆";
inline constexpr const char* kFirstHint = "首筆記錄";
inline constexpr const char* kPriorHint = "前筆記錄";
inline constexpr const char* kNextHint = "次筆記錄";
inline constexpr const char* kLastHint = "末筆記錄";

inline constexpr const char* kConfirmY = "確定&Y";
inline constexpr const char* kCancelC = "取消&C";
inline constexpr const char* kConfirmF3 = "確定F3";
inline constexpr const char* kCancelEsc = "取消Esc";

inline constexpr const char* kChosenPrefix = "選擇產品有";
inline constexpr const char* kChosenSuffix = "筆";
inline constexpr const char* kChooseAgainHint = "重新選取";

inline constexpr const char* kNoColumnChosen = "請選擇查詢條件!";
inline constexpr const char* kNothingFound = "找不到該條件資料!";
// What the platform says when the typed column title is none of the chooser's entries.
inline constexpr const char* kListIndexError = "List index out of bounds (%1)";

} // namespace search::texts
