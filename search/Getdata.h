// The single-record search dialog "資料查詢擷取": narrows a caller's list by one column and returns the row chosen.
#pragma once

#include "search/SearchDialog.h"

namespace search {

// Calling order: create, set the search source, the initial list and the table name, exec(); on yes read the
// needed columns from the current row of searchSource()->dataset() before the dialog is destroyed (after a search
// that found rows that is the dialog's own CDS_Query).
class TFrmgetdata : public SearchDialog {
    Q_OBJECT
public:
    explicit TFrmgetdata(data::Connection& reading, QWidget* parent = nullptr);

    void setInitialList(data::Dataset* list);
    data::Dataset* initialList() const;
    // Appended as the last line of every search; no caller of this module sets one.
    void setTrailingClause(const QString& clause) { m_trailing = clause; }

public slots:
    void SpeedButton2Click() override;
    void BTCMDOK1Click() override;

protected:
    void FormActivate() override;
    SearchCondition searchCondition() const override;
    bool searchTextEnter() override;
    void gridEnter() override;
    void keyPressEvent(QKeyEvent* event) override;
    void showList(data::Dataset* list) override;

private:
    QPointer<data::Dataset> m_initial;
    QString m_trailing;
};

} // namespace search
