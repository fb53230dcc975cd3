// A bound edit with a button at its right end (the project code with its search).
#include "frame/controls/DbEditButton.h"

#include "frame/Guard.h"
#include "frame/controls/FieldLink.h"

#include <QAction>
#include <QStyle>

namespace frame {

DbEditButton::DbEditButton(const QString& objectName, QWidget* parent) : DbEdit(objectName, parent)
{
    m_button = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    m_button->setObjectName(objectName + QStringLiteral("_button"));
    connect(m_button, &QAction::triggered, this, [this] { clickButton(); });
}

bool DbEditButton::clickButton()
{
    return guarded(link()->messages(), [this] {
        if (m_click)
            m_click();
    });
}

} // namespace frame
