// The sales-history viewer's captions and messages.
#pragma once

#include <QString>

namespace mendrin::texts {

// Holds the window's fixed wording in one place; the patterns with %1 or %2 are filled by the
// window through QString::arg, and the class name and caption also identify the window in its
// announcement.
inline const QString kClassName = QStringLiteral("TFormMendrin");
inline const QString kCaption = QStringLiteral("客戶歷史售價");
inline const QString kCustomerLabel = QStringLiteral("客戶：");
// %1 code, %2 name.
inline const QString kCustomer = QStringLiteral("客戶：%1 %2");
// Stands until the first read and again whenever an empty code is published.
inline const QString kNoCustomer = QStringLiteral("客戶：（未指定）");
// %1 code.
inline const QString kUnknownCustomer = QStringLiteral("客戶：%1（無此客戶）");

// The headings are set in this order as columns 0 to 7; the cells of each row must follow the same
// order.
inline const QString kColumnDate = QStringLiteral("單據日期");
inline const QString kColumnBill = QStringLiteral("單據編號");
inline const QString kColumnProduct = QStringLiteral("商品編號");
inline const QString kColumnName = QStringLiteral("商品名稱");
inline const QString kColumnQuantity = QStringLiteral("數量");
inline const QString kColumnUnit = QStringLiteral("單位");
inline const QString kColumnPrice = QStringLiteral("單價");
inline const QString kColumnAmount = QStringLiteral("金額");

// %1 lines.
inline const QString kLineCount = QStringLiteral("共 %1 筆");
// %1 lines shown.
inline const QString kLatestOnly = QStringLiteral("僅列出最近 %1 筆");
// Shown whenever the link is down, also behind the count of a history still listed.
inline const QString kWaiting = QStringLiteral("等待銷售配送單據維護視窗...");
// %1 the service linked to.
inline const QString kLinked = QStringLiteral("已連結 %1");
// %1 the database's error text.
inline const QString kDatabaseFailed = QStringLiteral("資料庫讀取失敗：%1");

} // namespace mendrin::texts
