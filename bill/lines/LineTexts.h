// The user-visible texts of the bill lines: grid titles, menu captions and the rules' messages.
#pragma once

#include <QString>

namespace bill::linetexts {

// Messages of the line rules.
inline const QString CodeNotFound = QStringLiteral("商品代號輸入錯誤..!");
inline const QString BarcodeNotFound = QStringLiteral("條碼不存在..!");
inline const QString StockShort = QStringLiteral("庫存量不足");
inline const QString BelowCost = QStringLiteral("售價低於成本..!");
inline const QString ConfirmDeleteLine = QStringLiteral("確定刪除該筆資料.  Exit now?");

// The dataset layer's own texts for the two conversion failures the resolution reproduces.
inline QString invalidFieldValue(const QString& label)
{
    return QStringLiteral("Invalid value for field '%1'").arg(label);
}
inline const QString NullIntoDouble = QStringLiteral("Could not convert variant of type (Null) into type (Double)");

// The grid's hint over the quantity and price columns (the blanks are part of the labels).
inline const QString HintTotalStock = QStringLiteral("現有數量: ");
inline const QString HintWarehouseStock = QStringLiteral("分倉數量: ");
inline const QString HintSalePrice = QStringLiteral("市價    :");
inline const QString HintStorePrice = QStringLiteral("售價    :");
inline const QString HintStdCost = QStringLiteral("標準成本: ");
inline const QString HintAvgCost = QStringLiteral("平均成本: ");

// Line menu.
inline const QString MenuNewLine = QStringLiteral("新增明細");
inline const QString MenuDeleteLine = QStringLiteral("刪除明細");
inline const QString MenuCancelEdit = QStringLiteral("取消編輯");
// Esc on a line that holds typing asks before the line's typing is thrown away (No is the default).
inline const QString ConfirmDropLine = QStringLiteral("放棄這筆明細的輸入?");
// The grid's tool tip: the keys that work lines, and the one that comes here from the header.
inline const QString HintGridKeys = QStringLiteral(
    "明細: F12 從表頭到此, Enter 下一欄, Insert 插入明細, Ctrl+Delete 刪除明細, F4 儲存格選單, "
    "Menu 或 Shift+F10 明細選單, Esc 還原儲存格");

// Tool tips of the cell buttons: the key opens the menu as a click on the button does.
inline const QString HintCodeButton = QStringLiteral("商品查詢選單 (F4 或 Alt+↓)");
inline const QString HintUnitButton = QStringLiteral("單位選單 (F4 或 Alt+↓)");
inline const QString HintPriceButton = QStringLiteral("售價回寫 (F4 或 Alt+↓, Ctrl+W)");

// Code search menu (its searches belong to the search dialogs).
inline const QString MenuSearchSingle = QStringLiteral("單品查詢");
inline const QString MenuSearchPack = QStringLiteral("包裝查詢");

// Code-type group below the grid.
inline const QString CodeTypeCaption = QStringLiteral("商品選擇");
inline const QString CodeTypeProdId = QStringLiteral("商品編號");
inline const QString CodeTypeProdId2 = QStringLiteral("第二代碼");
inline const QString CodeTypeBarcode = QStringLiteral("國際條碼");
inline const QString CodeTypeAny = QStringLiteral("不分碼");

} // namespace bill::linetexts
