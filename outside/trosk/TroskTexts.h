// The handheld-terminal dialog's captions and messages.
#pragma once

#include <QString>

namespace trosk::texts {

inline const QString kCaption = QStringLiteral("盤點機資料讀取");
inline const QString kLabelFile = QStringLiteral("資料檔(&F)");
inline const QString kBrowse = QStringLiteral("瀏覽(&B)...");
inline const QString kRead = QStringLiteral("讀取(&R)");
inline const QString kTransfer = QStringLiteral("轉入(&T)");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kBrowseTitle = QStringLiteral("選擇盤點機匯出檔");
inline const QString kBrowseFilter = QStringLiteral("文字檔 (*.txt *.csv *.dat);;所有檔案 (*)");
inline const QString kLabelRecords = QStringLiteral("預覽");
inline const QString kLabelBadLines = QStringLiteral("錯誤資料（不轉入）");
inline const QString kColumnLine = QStringLiteral("行");
inline const QString kColumnCode = QStringLiteral("商品編號");
inline const QString kColumnQuantity = QStringLiteral("數量");
inline const QString kColumnUnit = QStringLiteral("單位");

// %1 records to transfer, %2 bad lines.
inline const QString kSummary = QStringLiteral("可轉入 %1 筆，錯誤 %2 筆");
inline const QString kNoFile = QStringLiteral("請輸入資料檔");
// %1 the file, %2 the reason.
inline const QString kCannotRead = QStringLiteral("無法讀取 %1：%2");
// %1 the file, %2 its size in MB, %3 the largest size in MB.
inline const QString kTooLarge = QStringLiteral("無法讀取 %1：檔案大小 %2 MB，超過盤點機匯出檔的上限 %3 MB");
// %1 bad lines not listed.
inline const QString kMoreBadLines = QStringLiteral("……另有 %1 筆錯誤未列出");
inline const QString kCannotWrite = QStringLiteral("無法寫入 %1：%2");
// %1 line number, %2 the line as read, %3 what is wrong.
inline const QString kBadLine = QStringLiteral("第 %1 行：%2（%3）");

// What is wrong with a line.
inline const QString kNoCode = QStringLiteral("缺少商品編號");
inline const QString kCodeTooLong = QStringLiteral("商品編號過長");
inline const QString kNotAQuantity = QStringLiteral("數量不是數字");
inline const QString kUnitTooLong = QStringLiteral("單位過長");
inline const QString kTooManyFields = QStringLiteral("欄位過多");
inline const QString kLineTooLong = QStringLiteral("資料過長");
inline const QString kUnencodable = QStringLiteral("含有無法使用的字元");

} // namespace trosk::texts
