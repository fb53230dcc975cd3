// What both search dialogs share: the column chooser, match mode, search text, record buttons, grid and the
// remembered choices.
#pragma once

#include "frame/MessagesHost.h"
#include "search/SearchStatement.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <source_location>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace data {
class Connection;
class DataSource;
class Dataset;
}

namespace frame {
class DbNavButton;
class Messages;
class WidgetMessages;
}

namespace search {

class SearchGrid;
class SearchProvider;

class SearchDialog : public QDialog, public frame::MessagesHost {
    Q_OBJECT
public:
    static constexpr int kResultPacket = 500;   // rows of a search's result read at a time
    ~SearchDialog() override;

    // Inputs, set before showing.
    void setSearchSource(data::DataSource* source);
    data::DataSource* searchSource() const;
    void setTableName(const QString& table) { m_table = table; }
    QString tableName() const { return m_table; }
    // Where Search.ini lies; the host program folder unless set.
    void setHostFolder(const QString& folder) { m_hostFolder = folder; }
    QString hostFolder() const;

    // The messages seam of the dialog; not owned. nullptr: the dialog's own message boxes.
    frame::Messages& messages() const override;
    void setMessages(frame::Messages* messages) { m_messages = messages; }

    // Yes only when the user confirmed in this showing.
    bool confirmed() const { return m_confirmed; }

    // Components, named as the dialog's layout names them.
    QLabel* Label1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;   // hidden: the column name of each ComboBox1 entry
    QGroupBox* RadioGroup1 = nullptr;
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    frame::DbNavButton* dbSBtnFirst;
    frame::DbNavButton* dbSBtnPrior;
    frame::DbNavButton* dbSBtnNext;
    frame::DbNavButton* dbSBtnLast;
    SearchGrid* DBGrid1;
    QToolButton* BTCMDOK;
    QToolButton* BDCMDNOT;
    data::Dataset* CDS_Query;

    int matchModeIndex() const;
    void setMatchModeIndex(int index);

public slots:
    void SpeedButton1Click();   // search
    virtual void SpeedButton2Click() = 0;   // reset
    virtual void BTCMDOK1Click() = 0;
    void BDCMDNOTClick();
    void RadioGroup1Exit();

protected:
    SearchDialog(data::Connection& reading, const char* section, QWidget* parent);

    // The top panel with the search controls and record buttons; the subclass places it and the grid.
    QWidget* buildSearchPanel();
    // The white bottom panel bsSkinPanel2 holding BTCMDOK and BDCMDNOT; the subclass lays them out in it.
    QWidget* buildCommandPanel(const QString& confirmText, const QString& cancelText);
    void addChooserColumn(const QString& title, const QString& name, bool isText);
    void restoreChoices();
    void finishAsConfirmed();
    // Runs an action of the user; errors reach the messages seam.
    template <class Action>
    bool runGuarded(Action&& action, const std::source_location& where = std::source_location::current());

    // What every search adds after its match condition.
    virtual SearchCondition searchCondition() const = 0;
    // Points the search source at a list and lets the dialog's followers follow.
    virtual void showList(data::Dataset* list);
    // Keys of the column chooser, search text and grid; true when handled.
    virtual bool searchTextEnter() = 0;
    virtual void gridEnter() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    virtual void FormActivate() = 0;
    // Every way of closing ends here (confirm, cancel, Esc, the window frame).
    void done(int result) override;

    data::Connection& m_reading;
    std::shared_ptr<SearchProvider> m_queryProvider;
    QPointer<data::DataSource> m_source;
    QString m_table;

private:
    void search();
    void titleColumns();
    int chosenColumnIndex() const;

    QButtonGroup* m_modes;
    QString m_section;
    QString m_hostFolder;
    QList<bool> m_columnIsText;
    frame::Messages* m_messages = nullptr;
    std::unique_ptr<frame::WidgetMessages> m_ownMessages;
    bool m_confirmed = false;
    bool m_activated = false;
    bool m_closed = false;
    QMetaObject::Connection m_focusWatch;
};

} // namespace search

#include "frame/Guard.h"

template <class Action>
bool search::SearchDialog::runGuarded(Action&& action, const std::source_location& where)
{
    return frame::guarded(messages(), std::forward<Action>(action), where);
}
