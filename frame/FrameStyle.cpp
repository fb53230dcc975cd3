// The look shared by the maintenance windows and their dialogs.
#include "frame/FrameStyle.h"

namespace frame {

QString frameStyleSheet()
{
    return QStringLiteral(R"(
QWidget { font-family: "WenQuanYi Micro Hei"; font-size: 12px; }
QDialog { background: #eef2f7; }
QWidget#bsSkinPanel1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfe, stop:1 #dfe6ef);
                       border-bottom: 1px solid #b7c3d3; }
QWidget#bsSkinPanel1 QToolButton { border: 1px solid transparent; border-radius: 4px; padding: 1px;
                                   font-size: 11px; color: #1d2b3a; background: transparent; }
QWidget#bsSkinPanel1 QToolButton:hover { border-color: #8fb0d8; background: #e6f0fb; }
QWidget#bsSkinPanel1 QToolButton:pressed { background: #cfe0f5; }
QWidget#bsSkinPanel1 QToolButton:disabled { color: #9aa5b1; }
QWidget#bsSkinPanel1 QToolButton[popupMode="2"] { padding-right: 12px; }
QWidget#bsSkinPanel1 QToolButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: right center; }
QLabel#bsSkinStatusPanel1 { background: #e3e9f1; border-top: 1px solid #b7c3d3; padding-left: 6px; color: #1d2b3a; }
QLineEdit, QPlainTextEdit, QComboBox { border: 1px solid #a9b7c9; border-radius: 2px; background: white;
                                      selection-background-color: #3d7bd4; }
QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border-color: #3d7bd4; }
QLineEdit:read-only { background: #f2f4f7; }
QGroupBox { border: 1px solid #b7c3d3; border-radius: 4px; margin-top: 8px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }
QRadioButton { spacing: 3px; }
QTableView { gridline-color: #cfd8e3; selection-background-color: #3d7bd4; alternate-background-color: #f7f9fc; }
/* The focus shows where the keys go, also on controls that draw no cursor of their own. */
QRadioButton:focus { background: #d3e3fa; border-radius: 3px; }
QGroupBox:focus { border: 1px solid #3d7bd4; color: #1f5fb8; }
QHeaderView::section { background: #e3e9f1; border: 0; border-right: 1px solid #c4cfdc;
                       border-bottom: 1px solid #c4cfdc; padding: 2px 4px; }
)");
}

} // namespace frame
