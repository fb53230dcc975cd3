// The base maintenance window: command bar, function keys, state caption, rights check and the automatic close.
#pragma once

#include "frame/MessagesHost.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <source_location>

class QAbstractButton;
class QAction;
class QLayout;
class QLabel;
class QTimer;
class QToolButton;
class QWidget;

namespace data {
class DataSource;
class Dataset;
}

namespace frame {

class DbNavButton;
class Messages;
class WidgetMessages;

// A concrete window derives from it, sets its objectName (the row of Power.dat it reads), points DataSource1 at
// its main dataset and fills bsSkinPanel4.
//
// Two-phase start: C++ cannot reach an override from a base constructor, so the derived window's constructor
// builds its parts and then calls its own creation handler, whose first step is TFormBaseData::FormCreate()
// (loading Power.dat). FormShow runs on every show event.
//
// Command handlers are virtual; an override adds its rules and calls the base handler first (the rights check).
// A handler refuses by throwing data::Abort: the button's dataset action then does not run.
class TFormBaseData : public QDialog, public MessagesHost {
    Q_OBJECT
public:
    explicit TFormBaseData(QWidget* parent = nullptr);
    ~TFormBaseData() override;

    // The messages seam of the window and of every bound control in it; not owned. nullptr: message boxes.
    Messages& messages() const override;
    void setMessages(Messages* messages);

    // Where Power.dat (and the derived window's settings files) are read; the host program folder unless set.
    QString hostFolder() const;
    void setHostFolder(const QString& folder);

    // The rights check: the value of the right's column in this window's row of CDS_Power, 0 without a row.
    int rightValue(const QString& column);
    // The command guard: "權限不足...!" and data::Abort unless the right's value is 1.
    void checkRight(const QString& column);

    // Every change of DataSource1's records checks its right, not only the command buttons: typing into a browsed
    // record (edit) or into an empty list (insert) goes through the same check as F7 and F5. Call once the
    // window's own rules hang on the dataset; the checks run before them.
    void guardRecordChanges();

    // Whether the record holds typing that is not saved: F9 asks before it throws that away, and the title is marked.
    // The base window counts any assigned field of the record being edited or inserted.
    virtual bool hasUnsavedChanges() const;
    // Puts the title's unsaved mark on or off as hasUnsavedChanges() says.
    void updateUnsavedMark();
    // Says in the status line, beside the state caption, what has just happened, for a few seconds.
    void showStatusMessage(const QString& text);
    static constexpr int kStatusMessageMs = 5000;

    // Runs an action of the user inside the guard of this window (see frame/Guard.h); a fault is reported with
    // the place of the call.
    template <class Action>
    bool runGuarded(Action&& action, const std::source_location& where = std::source_location::current());

    // Components, named as the window's layout names them.
    DbNavButton* dbSBtnNew1;
    DbNavButton* dbSBtnDelete1;
    DbNavButton* dbSBtnEdit;
    DbNavButton* dbSBtnSave;
    DbNavButton* dbSBtnCancel;
    DbNavButton* dbSBtnRefresh;
    DbNavButton* dbSBtnFirst;
    DbNavButton* dbSBtnPrior;
    DbNavButton* dbSBtnNext;
    DbNavButton* dbSBtnLast;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButtonN;
    QWidget* bsSkinPanel1;    // top panel holding the command bar
    QWidget* bsSkinPanel4;    // client panel of the derived window
    QLabel* bsSkinStatusPanel1;
    QLabel* StatusMessage;      // the right part of the status line: what has just happened
    data::DataSource* DataSource1;
    data::Dataset* CDS_Power;
    QTimer* Timer1;
    QObject* ActionList1;
    QAction* ActionNew;
    QAction* ActionDelete;
    QAction* ActionEdit;
    QAction* ActionPost;
    QAction* ActionCancel;
    QAction* ActionSearch;
    QAction* ActionPrint;

public slots:
    // Creation: loads Power.dat from the host folder into CDS_Power. Throws data::FileError when it cannot.
    virtual void FormCreate();
    virtual void FormShow();

    // Click handlers of the command bar. The record buttons' handlers run before their dataset action.
    virtual void dbSBtnNew1Click();
    virtual void dbSBtnDelete1Click();
    virtual void dbSBtnEditClick();
    virtual void dbSBtnSaveClick();
    virtual void dbSBtnCancelClick();
    virtual void dbSBtnRefreshClick();
    virtual void dbSBtnFirstClick();
    virtual void dbSBtnPriorClick();
    virtual void dbSBtnNextClick();
    virtual void dbSBtnLastClick();
    virtual void SpeedButton1Click();   // search: the derived window searches after the base check
    virtual void SpeedButton2Click();   // print: the derived window prints after the base check
    virtual void SpeedButtonNClick();   // close

    // On every state change of DataSource1: the state caption.
    virtual void DataSource1StateChange();
    // Timer1: the fading close of a window the user may not browse.
    virtual void Timer1Timer();

    // False while a modal box or dialog of its own stands over the window: its keys belong to that box.
    bool isKeyForMe() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DbNavButton* addNavButton(QLayout* bar, int kind, const char* name, const char* caption, const char* hint,
                              int icon, void (TFormBaseData::*handler)());
    QToolButton* addSpeedButton(QLayout* bar, const char* name, const char* caption, int icon,
                                void (TFormBaseData::*handler)());
    QAction* addShortcut(const char* name, int key, std::function<bool()> run);

    std::unique_ptr<WidgetMessages> m_defaultMessages;
    QTimer* m_statusTimer = nullptr;
    QString m_title;   // the caption without the unsaved mark
    Messages* m_messages = nullptr;
    QString m_hostFolder;
};

} // namespace frame

#include "frame/Guard.h"

template <class Action>
bool frame::TFormBaseData::runGuarded(Action&& action, const std::source_location& where)
{
    return guarded(messages(), std::forward<Action>(action), where);
}
