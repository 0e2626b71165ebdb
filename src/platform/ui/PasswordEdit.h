#pragma once
// The password box of every window that asks for a password: it shows "*"
// for each character and takes at most maxLength characters (typing or
// pasting more keeps the first maxLength), so a box can never hold a
// password longer than the system keeps.

#include <QString>

class QLineEdit;
class QWidget;

namespace vitaro::ui {

QLineEdit* makePasswordEdit(QWidget* parent, const QString& objectName, int maxLength);

}  // namespace vitaro::ui
