// A bound date edit: text "YYYY/MM/DD" with a calendar that drops down from its button.
#include "frame/controls/DbDateEdit.h"

#include "frame/controls/FieldLink.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDate>
#include <QStyle>

namespace frame {
namespace {
// Length of a text in kDateFormat: 4 + 1 + 2 + 1 + 2 = 10, all ASCII, so bytes and characters
// agree.
constexpr int kDateLength = 10;
}

DbDateEdit::DbDateEdit(const QString& objectName, QWidget* parent) : DbEdit(objectName, parent)
{
    // A limit above 0 takes precedence over the field's size in effectiveMaxBytes.
    setMaxBytes(kDateLength);
    setMaxLength(kDateLength);
    m_button = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_button->setObjectName(objectName + QStringLiteral("_button"));
    connect(m_button, &QAction::triggered, this, &DbDateEdit::showCalendar);
}

void DbDateEdit::showCalendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(objectName() + QStringLiteral("_calendar"));
        // A popup is a top-level window although the edit owns it, hence the global coordinates in
        // move below.
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
            m_calendar->hide();
            chooseDate(date);
        });
        // Enter on a day arrives only here; clicked reports the mouse.
        connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate date) {
            m_calendar->hide();
            chooseDate(date);
        });
    }
    const QDate shown = QDate::fromString(text(), QString::fromLatin1(kDateFormat));
    // Empty or impossible text such as "2024/02/30" opens on today; selecting here stores nothing.
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}

bool DbDateEdit::chooseDate(const QDate& date)
{
    // startEditing comes last, so an invalid date or a read-only edit leaves the dataset's state
    // alone.
    if (!date.isValid() || isReadOnly() || !link()->startEditing())
        return false;
    const bool stored = link()->assignText(date.toString(QString::fromLatin1(kDateFormat)));
    // Also clears the dirty flag, so that text typed before the pick is not committed over the
    // chosen date.
    refreshDisplay();
    return stored;
}

} // namespace frame
