// The handheld-terminal dialog: the user names the terminal's export file, sees its records and its bad lines,
// and transfers the records into temppdt.dat of the installation folder.
#pragma once

#include "outside/trosk/TerminalRecords.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace trosk {

class RecordsModel;

// No Q_OBJECT of its own: the library is unloaded right after the dialog, and nothing of it may stay registered
// with Qt. Widgets carry object names for the scripted driver.
class TroskDialog : public QDialog {
public:
    // targetFolder: where temppdt.dat is written.
    explicit TroskDialog(const QString& targetFolder, QWidget* parent = nullptr);

    // Reads the file named in the path box and shows what it holds.
    void readFile();
    // Writes the records shown into temppdt.dat and closes the dialog; a write failure is shown and keeps it open.
    void transfer();

    const TerminalRead& shown() const { return m_read; }

    QLineEdit* EditFile;
    QPushButton* BtnBrowse;
    QPushButton* BtnRead;
    QTableView* GridRecords;   // the records shown, read from shown() as the view asks (an export has many)
    QListWidget* ListBadLines;
    QLabel* LabelSummary;
    QPushButton* BtnTransfer;
    QPushButton* BtnCancel;

private:
    void browse();
    void display(const TerminalRead& read);
    void clearShown();

    QString m_targetFolder;
    TerminalRead m_read;
    RecordsModel* m_records;
};

} // namespace trosk
