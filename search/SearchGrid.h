// The read-only, striped grid of the search dialogs: follows the list's cursor, never edits or adds a row.
#pragma once

#include "frame/controls/DbGrid.h"

namespace search {

// Reuses the bound grid's cursor following and packet fetching; keys that would edit, append or cancel a row
// are left to the plain table view. Enter is reported through enterPressed(); double clicks through the view's
// doubleClicked().
class SearchGrid : public frame::DbGrid {
    Q_OBJECT
public:
    explicit SearchGrid(const QString& objectName, QWidget* parent = nullptr);

    // Sets each column's width from its field's size in characters (numbers: ten).
    void fitColumnsToFields();
    // Each column as wide as its title and the values of the rows around the view, at most maxWidth pixels, so
    // that a list of a few columns shows them all inside the dialog.
    void fitColumnsToContents(int maxWidth);
    // Redraws the titles after the fields' display labels were changed.
    void refreshTitles();

signals:
    void enterPressed();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace search
