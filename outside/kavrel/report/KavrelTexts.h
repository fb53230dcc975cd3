// Captions and messages of the report program.
#pragma once

#include <QString>

namespace kavrel::texts {

// A text of this header as the user sees it.
inline QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The form names the program knows, and the title its window keeps while it runs (the bill window looks for it).
inline constexpr const char* kFormOrvane = "FormOrvane";
inline constexpr const char* kWindowTitle = "TFormKavrel";

inline constexpr const char* kTitle = "銷售配送單";
inline constexpr const char* kBillId = "單據編號";
inline constexpr const char* kBillDate = "單據日期";
inline constexpr const char* kCustId = "客戶代號";
inline constexpr const char* kCustName = "客戶名稱";
inline constexpr const char* kReceiver = "收貨人";
inline constexpr const char* kPhone = "連絡電話";
inline constexpr const char* kAddress = "收貨地址";
inline constexpr const char* kSales = "業務人員";
inline constexpr const char* kTaxKind = "稅別";
inline constexpr const char* kNote = "備註";
inline constexpr const char* kSubtotal = "小計";
inline constexpr const char* kTax = "稅額";
inline constexpr const char* kTotal = "總計";   // the bill window's word for TOTAL_MONEY
inline constexpr const char* kTaxAdded = "外加";
inline constexpr const char* kTaxIncluded = "內含";
inline constexpr const char* kTaxFree = "免稅";
inline constexpr const char* kPage = "第 %1 頁／共 %2 頁";
inline constexpr const char* kZoom = "縮放 %1%";

// Line columns.
inline constexpr const char* kPosition = "序";
inline constexpr const char* kProdId = "商品編號";
inline constexpr const char* kProdName = "商品名稱";
inline constexpr const char* kQty = "數量";
inline constexpr const char* kUnit = "單位";
inline constexpr const char* kPrice = "單價";
inline constexpr const char* kDiscount = "折扣%";
inline constexpr const char* kAmount = "金額";

// The preview window.
inline constexpr const char* kPrint = "列印F2";
inline constexpr const char* kSavePdf = "存成PDF";
inline constexpr const char* kZoomIn = "放大";
inline constexpr const char* kZoomOut = "縮小";
inline constexpr const char* kFitWidth = "整頁寬";
inline constexpr const char* kClose = "關閉";
inline constexpr const char* kPdfFilter = "PDF 檔案 (*.pdf)";

// Errors: on standard error, and in a message box when a window was asked for.
inline constexpr const char* kErrorCaption = "列印";
inline constexpr const char* kUsage = "用法：Kavrel.exe FormOrvane 單據編號 [--pdf 檔案]";
inline constexpr const char* kUnknownForm = "不支援的報表名稱：%1";
inline constexpr const char* kNoBillId = "未指定單據編號";
inline constexpr const char* kUnknownBill = "找不到單據：%1";
inline constexpr const char* kDatabaseFailed = "無法讀取資料庫：%1";
inline constexpr const char* kPdfFailed = "無法寫入 PDF 檔案：%1";
inline constexpr const char* kPrintFailed = "列印失敗";

} // namespace kavrel::texts
