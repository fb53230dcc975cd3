// A driver script: JSON Lines of user actions and checks, parsed and checked before anything runs.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

namespace host {

// In the order of the table of step kinds (StepKinds.cpp), which the build checks against this list.
enum class StepKind {
    Key, Type, Focus, Click, DoubleClick, Menu, Hover, Cell, CellButton, Message, Expect, Read, Dump, Wait, Close, Returned, WriteFile,
    Screenshot,
    Count   // not a kind: how many there are
};

struct KeyChord {
    int key = 0;                 // Qt::Key, or 0 for a character without a key code of its own
    int modifiers = 0;           // Qt::KeyboardModifiers
    QString text;                // the character a key press carries, if any
};

struct Step {
    StepKind kind = StepKind::Wait;
    int line = 0;                // line in the script file, for error texts
    QJsonObject source;          // the step as written
    QString target;              // widget, menu item, dataset or grid name; WriteFile: path in the host folder
    QString text;                // typed text, expected message text, expected widget text, text to write
    KeyChord chord;              // Key
    int item = -1;               // Click: radio item (0-based); Cell, CellButton, Hover on a cell: row
    QString field;               // Cell, CellButton, Hover on a cell: field name
    std::optional<QPoint> at;    // Hover on a widget: the point in the widget's own pixels, else its centre
    QString answer;              // Message: ok | yes | no | cancel
    int number = 0;              // Wait: milliseconds; Returned: the expected value
    QJsonObject expect;          // Expect: the checks
    QString property;            // Read: the property's name
};

struct Script {
    QList<Step> steps;
};

// Parses the whole script; on a bad line returns nothing and sets error to "line N: what is wrong".
std::optional<Script> parseScript(const QByteArray& text, QString* error);

// "F5", "Enter", "Ctrl+W", "a", "客" ...; nothing for an unknown name.
std::optional<KeyChord> parseKey(const QString& name);

// A path that stays inside the folder it is taken relative to: not absolute, no "..", not empty, not a folder.
bool isFolderRelativePath(const QString& path);

} // namespace host
