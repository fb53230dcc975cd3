// The names the bill window and the installation's outside programs agree on.
#pragma once

#include <QString>

namespace bill::outside {

// The sales-history viewer and the live item that feeds it.
inline const QString kViewerProgram = QStringLiteral("Mendrin.exe");
inline const QString kViewerClass = QStringLiteral("TFormMendrin");
inline const QString kLinkTopic = QStringLiteral("DdeServerSale");
inline const QString kLinkItem = QStringLiteral("DdeServerSaleItem1");
// Published when the bill window is about to close: the viewer closes too.
inline const QString kCloseText = QStringLiteral("close");

// The handheld-terminal library, its export and its result file with the columns the import reads.
inline const QString kTerminalLibrary = QStringLiteral("Trosk.dll");
inline const char* const kTerminalExport = "ShowDlg";
inline const QString kTerminalFile = QStringLiteral("temppdt.dat");
inline const QString kColumnCode = QStringLiteral("TEMPPRODID");
inline const QString kColumnQuantity = QStringLiteral("V_QTY");
inline const QString kColumnUnit = QStringLiteral("V_UNIT");

// The largest temppdt.dat the import reads: about a million records, ten times the most a terminal holds.
inline constexpr qint64 kMaxTerminalFileBytes = 64 * 1024 * 1024;
// %1 the file's size in MB, %2 the largest in MB.
inline const QString kTerminalFileTooLarge =
    QStringLiteral("盤點機資料檔 temppdt.dat 大小 %1 MB，超過上限 %2 MB，未轉入任何資料");
// The import's progress: %1 records done, %2 records in the file.
inline const QString kTerminalProgress = QStringLiteral("正在轉入盤點機資料… %1／%2 筆");
inline const QString kTerminalProgressCaption = QStringLiteral("盤點機讀取");
inline const QString kTerminalCancel = QStringLiteral("停止轉入(&S)");
// From this many records on, the import shows its progress from the start (fewer take no time to speak of).
inline constexpr qsizetype kTerminalProgressFrom = 200;

} // namespace bill::outside
