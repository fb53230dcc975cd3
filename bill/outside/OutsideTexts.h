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

} // namespace bill::outside
