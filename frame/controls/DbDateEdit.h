// A bound date edit: text "YYYY/MM/DD" with a calendar that drops down from its button.
#pragma once

#include "frame/controls/DbEdit.h"

class QAction;
class QCalendarWidget;

namespace frame {

inline constexpr const char* kDateFormat = "yyyy/MM/dd";

class DbDateEdit : public DbEdit {
    Q_OBJECT
public:
    explicit DbDateEdit(const QString& objectName = {}, QWidget* parent = nullptr);
    QAction* button() const { return m_button; }
    QCalendarWidget* calendar() const { return m_calendar; }

    void showCalendar();
    // Stores a date as the calendar does (edit state first); false when refused.
    bool chooseDate(const QDate& date);

private:
    QAction* m_button;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace frame
