// The bill header's user-visible texts: captions and messages, exactly as the user sees them.
#pragma once

#include <QString>

namespace bill::texts {

// Window
inline const QString kFormName = QStringLiteral("FormOrvane");
// All these constants are inline, so the program holds one QString of each however many sources
// include the header, and none can be reassigned at run time.
inline const QString kFormCaption = QStringLiteral("銷售配送單據維護");
// A database table name and not a caption: it has to match the schema letter for letter, so it
// stays as it is when the wording around it changes.
inline const QString kMasterTable = QStringLiteral("ADMINISTER_MASTER");

// Numbering
inline const QString kNumberPlaceholder = QStringLiteral("WAIT");

// New bills
inline const QString kFlagSales = QStringLiteral("銷貨");
// bsSkinDBRadioGroup1Change() goes by position and not by text: item index 1 must be the mail
// entry for the receiver box to be checked. The three texts stand here in that order, 0 自送, 1 郵寄,
// 2 自取; a new delivery kind belongs at the end.
inline const QString kDeliverySelf = QStringLiteral("自送");
inline const QString kDeliveryMail = QStringLiteral("郵寄");
inline const QString kDeliveryPickup = QStringLiteral("自取");

// Header refusals
inline const QString kCustomerUnknown = QStringLiteral("客戶代號輸入錯誤..!");
inline const QString kCustomerStopped = QStringLiteral("客戶已列入停止往來..!");
inline const QString kBillSettled = QStringLiteral("單據已沖帳不可修改..!");
// A stored value, not a message. The query in wwDBLookupCombo1BeforeDropDown() binds the same text
// to STATE through a literal of its own, so a change here has to be made there as well.
inline const QString kCustomerStoppedState = QStringLiteral("True");

// Saving and deleting
inline const QString kNoSalesperson = QStringLiteral("業務資料錯誤..!");
inline const QString kNoWarehouse = QStringLiteral("倉號未設置..!");
// An empty date box and an unreadable one have separate messages. shownBillDate() and
// shownAccountDate() return an invalid QDate in both cases, so the date alone cannot tell which of
// the two messages applies.
inline const QString kNoBillDate = QStringLiteral("銷貨日期未輸入,不可存檔..!");
inline const QString kNoAccountDate = QStringLiteral("帳款日期未輸入,不可存檔..!");
// The format is spelled out inside the text, while the date boxes are parsed with
// frame::kDateFormat; a new format there needs new wording in this message and the next.
inline const QString kBadBillDate = QStringLiteral("銷貨日期輸入錯誤,請輸入有效的日期 YYYY/MM/DD..!");
inline const QString kBadAccountDate = QStringLiteral("帳款日期輸入錯誤,請輸入有效的日期 YYYY/MM/DD..!");
inline const QString kNoLines = QStringLiteral("單據無商品明細,不可存檔..!");
// The server went away during a save and both connections have been made anew; the bill is still being entered.
inline const QString kConnectionLost = QStringLiteral("資料庫連線中斷，已重新連線，請再存檔一次");
inline const QString kConfirmDelete = QStringLiteral("確定刪除該筆資料.  Exit now?");
inline const QString kBillPosted = QStringLiteral("該單不可任意刪除..!");

// The status line, for a few seconds after the deed.
inline const QString kStatusSaved = QStringLiteral("已存檔 %1");
inline const QString kStatusDeleted = QStringLiteral("已刪除 %1");
inline const QString kStatusTransferred = QStringLiteral("已從盤點機轉入 %1 筆明細");

// Header panel
inline const QString kTerminalRead = QStringLiteral("盤點機讀取(&T)");
inline const QString kCopyBill = QStringLiteral("單據覆製(&C)");
inline const QString kTabBasic = QStringLiteral("基本模式(&X)");
inline const QString kLabelBillDate = QStringLiteral("銷貨日期");
inline const QString kLabelBillId = QStringLiteral("單據編號");
inline const QString kLabelCustomer = QStringLiteral("客戶編號");
inline const QString kLabelSource = QStringLiteral("銷貨單號");
inline const QString kLabelStock = QStringLiteral("出貨倉庫");
inline const QString kLabelSales = QStringLiteral("業務人員");
inline const QString kTaxKind = QStringLiteral("稅別");
inline const QString kTaxAdded = QStringLiteral("外加");
inline const QString kTaxIncluded = QStringLiteral("內含");
inline const QString kTaxFree = QStringLiteral("免稅");
inline const QString kDelivery = QStringLiteral("到貨方式");
inline const QString kDesignated = QStringLiteral("指定寄貨");
inline const QString kLabelReceiver = QStringLiteral("收貨人");
inline const QString kLabelPhone = QStringLiteral("電話");
inline const QString kLabelAddress = QStringLiteral("收貨地址");
inline const QString kLabelInvoice = QStringLiteral("發票號碼");
inline const QString kLabelHomeBill = QStringLiteral("宅配單號");
inline const QString kLabelProject = QStringLiteral("專案代號");
inline const QString kInvoiceClass0 = QStringLiteral("0,不開");
inline const QString kInvoiceClass1 = QStringLiteral("1,折讓單");
inline const QString kInvoiceClass2 = QStringLiteral("2,二聯式");
inline const QString kInvoiceClass3 = QStringLiteral("3,三聯式");

// Footer panel
inline const QString kLabelNote = QStringLiteral("備註");
inline const QString kLabelTotal = QStringLiteral("總計");
inline const QString kLabelTax = QStringLiteral("稅額");
inline const QString kLabelSubtotal = QStringLiteral("小計");
inline const QString kPriceFlag = QStringLiteral("價格取用");
inline const QString kPriceList = QStringLiteral("建議售價");
inline const QString kPriceHistory = QStringLiteral("歷史售價");
inline const QString kPriceDiscount = QStringLiteral("參考折扣");
inline const QString kProductChoice = QStringLiteral("商品選擇");
inline const QString kChoiceCode = QStringLiteral("商品編號");
inline const QString kChoiceSecond = QStringLiteral("第二代碼");
inline const QString kChoiceBarcode = QStringLiteral("國際條碼");
inline const QString kChoiceAny = QStringLiteral("不分碼");
inline const QString kLabelReceived = QStringLiteral("現收");
inline const QString kHintAccDate = QStringLiteral("帳款日期");
inline const QString kLabelAccDate = QStringLiteral("帳款日期");
// The customer list's column that marks a customer with whom business has stopped.
inline const QString kStoppedTitle = QStringLiteral("停止往來");
// The word shown to the user for a stopped customer; the value stored in the customer's STATE is
// kCustomerStoppedState.
inline const QString kStoppedMark = QStringLiteral("是");

// Menus
inline const QString kSearchMaster = QStringLiteral("主檔查詢");
inline const QString kSearchLines = QStringLiteral("子檔查詢");
inline const QString kOtherFunctions = QStringLiteral("其他功能(&O)");
// The header panel's tool tip: the key to the lines.
inline const QString kHintToLines = QStringLiteral("F12: 到明細");
inline const QString kSalesHistory = QStringLiteral("歷史售價");

// Look-up list titles
inline const QString kCustId = QStringLiteral("客戶編號");
inline const QString kCustName = QStringLiteral("客戶名稱");
inline const QString kEmpId = QStringLiteral("人員代號");
inline const QString kEmpName = QStringLiteral("人員姓名");

} // namespace bill::texts
