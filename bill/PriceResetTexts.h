// The price write-back dialog's texts: caption, labels, buttons and messages, exactly as the user sees them.
#pragma once

#include <QString>

namespace bill::pricetexts {

inline const QString kFormName = QStringLiteral("FormPriceReSet");
inline const QString kCaption = QStringLiteral("價格回存");
inline const QString kLabelProdId = QStringLiteral("商品編號");
inline const QString kLabelBarcode = QStringLiteral("商品條碼");
inline const QString kLabelName = QStringLiteral("商品名稱");
inline const QString kLabelScale = QStringLiteral("商品規格");
inline const QString kLabelSalePrice = QStringLiteral("商品市價");
inline const QString kLabelStorePrice = QStringLiteral("門市售價");
inline const QString kLabelMemberPrice = QStringLiteral("會員售價");
inline const QString kConfirmButton = QStringLiteral("異動確認");
inline const QString kGiveUpButton = QStringLiteral("放棄");

inline const QString kConfirmUpdate = QStringLiteral("確認更新單品價格..");
// A price box whose text is not a number; %1 the box's label.
inline QString notAPrice(const QString& label)
{
    return QStringLiteral("%1輸入錯誤..!").arg(label);
}

} // namespace bill::pricetexts
