// The bill window's header handlers: state and data changes, the designated shipment, Enter/Esc, copy, new bill.
#include "bill/FrmOrvane.h"

#include "bill/rules/HeaderRules.h"
#include "bill/rules/OrderImport.h"
#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/Query.h"
#include "frame/FocusKeys.h"
#include "frame/controls/DbComboBox.h"
#include "frame/controls/DbDateEdit.h"
#include "frame/controls/DbLookupCombo.h"
#include "frame/controls/DbRadioGroup.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTimer>

namespace bill {

void TFormOrvane::DataSource1StateChange()
{
    frame::TFormBaseData::DataSource1StateChange();
    if (bsSkinButton2)
        bsSkinButton2->setEnabled(m_wiring->CDS_SaleMaster->state() == data::DatasetState::Browse);
    const bool inserting = m_wiring->CDS_SaleMaster->state() == data::DatasetState::Insert;
    if (inserting && !m_inserting)
        focusNewBill();
    m_inserting = inserting;
}

void TFormOrvane::focusNewBill()
{
    // A new bill (F5 or a copy) starts where the clerk types first: the date is filled already, so the customer.
    // Queued: the command that made the bill (a button, a copy's assignments) finishes first.
    QTimer::singleShot(0, this, [this] {
        if (m_wiring->CDS_SaleMaster->state() != data::DatasetState::Insert || !wwDBLookupCombo1->isEnabled())
            return;
        wwDBLookupCombo1->setFocus(Qt::OtherFocusReason);
        if (QLineEdit* edit = wwDBLookupCombo1->lineEdit())
            edit->selectAll();
    });
}

void TFormOrvane::dbSBtnSaveClick()
{
    frame::TFormBaseData::dbSBtnSaveClick();
    // The save stores the focused box first, and storing a refused order number imports the order again.
    QWidget* focus = QApplication::focusWidget();
    const bool inBox = focus && (focus == bsSkinDBComboBox2 || bsSkinDBComboBox2->isAncestorOf(focus));
    if (inBox && bsSkinDBComboBox2->holdsRefusedText())
        m_wiring->orderImport().repeatRefusal(bsSkinDBComboBox2->currentText());
}

void TFormOrvane::DataSource1DataChange()
{
    publishCustomerToViewer();
    runGuarded([this] { header().refreshProjectName(); });
}

void TFormOrvane::bsSkinDBRadioGroup1Change()
{
    // Only "郵寄" ships to the receiver typed here; unchecking disables the edits and keeps their text.
    bsSkinGroupBox1->setChecked(bsSkinDBRadioGroup1->itemIndex() == 1);
}

void TFormOrvane::wwDBLookupCombo1BeforeDropDown()
{
    // Read anew at each drop-down: the host may stop a customer while the window is open.
    data::Query stopped(*m_wiring->SQLConnection1, QStringLiteral("SQL_StoppedCust"));
    stopped.setSql(QStringLiteral("SELECT CUST_ID FROM CUSTOMER WHERE STATE = :STATE"));
    stopped.setParam(QStringLiteral("STATE"), QStringLiteral("True"));
    stopped.open();
    QSet<QString> keys;
    for (; !stopped.eof(); stopped.next())
        keys.insert(stopped.asString(QStringLiteral("CUST_ID")));
    stopped.close();
    wwDBLookupCombo1->setMarkedKeys(keys);
}

void TFormOrvane::wwDBLookupCombo3BeforeDropDown()
{
    if (!m_wiring->CDS_Emp->isActive())
        m_wiring->CDS_Emp->open();
}

void TFormOrvane::bsSkinButton2Click()
{
    runGuarded([this] {
        // A copy makes a new bill: the same right as the new-bill command.
        checkRight(QStringLiteral("S_INSERT"));
        header().copyCurrentBill();
    });
}

void TFormOrvane::setTerminalReadEnabled(bool enabled)
{
    bsSkinButton1->setEnabled(enabled);
}

void TFormOrvane::setProjectName(const QString& name)
{
    bsSkinEdit1->setText(name);
    if (!bsSkinEdit1->hasFocus())
        bsSkinEdit1->setCursorPosition(0);
}

QDate TFormOrvane::shownBillDate() const
{
    return QDate::fromString(bsSkinDBDateEdit1->text().trimmed(), QString::fromLatin1(frame::kDateFormat));
}

QDate TFormOrvane::shownAccountDate() const
{
    return QDate::fromString(bsSkinDBDateEdit2->text().trimmed(), QString::fromLatin1(frame::kDateFormat));
}

void TFormOrvane::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool TFormOrvane::navigateKey(QKeyEvent* event)
{
    return frame::moveFocusByEnterEsc(*this, *event);
}

bool TFormOrvane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == wwDBLookupCombo1 || watched == wwDBLookupCombo1->lineEdit())) {
        runGuarded([this] { wwDBLookupCombo1DblClick(); });
        return true;
    }
    // A button's mnemonic (Alt+C, Alt+T) presses it at once, as Enter on a field acts at once; the toolkit's own
    // animates the press first, and keys typed meanwhile would land before the bill it makes.
    if (event->type() == QEvent::Shortcut && (watched == bsSkinButton1 || watched == bsSkinButton2)
        && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
    if (watched == bsSkinButton1 || watched == bsSkinButton2)
        return false;
    if (event->type() != QEvent::KeyPress || m_redelivering)
        return frame::TFormBaseData::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key();
    if (code != Qt::Key_Return && code != Qt::Key_Enter && code != Qt::Key_Escape)
        return false;
    // The control still gets the key first (an edit stores its text on Enter), then the focus moves on. A combo's
    // line edit passes an unused key up to the combo: the flag keeps that from moving the focus twice.
    m_redelivering = true;
    QApplication::sendEvent(watched, event);
    m_redelivering = false;
    // A refused text keeps the focus: the clerk corrects it where it was typed.
    auto* combo = qobject_cast<frame::DbComboBox*>(watched);
    if (!combo && watched->parent())
        combo = qobject_cast<frame::DbComboBox*>(watched->parent());
    if (combo && combo->holdsRefusedText())
        return true;
    navigateKey(key);
    return true;
}

void TFormOrvane::keyPressEvent(QKeyEvent* event)
{
    // A header control's key that it did not use comes up here; the filter moves the focus for it.
    if (m_redelivering) {
        event->accept();
        return;
    }
    if (navigateKey(event))
        return;
    frame::TFormBaseData::keyPressEvent(event);
}

} // namespace bill
