/*
 * Builds a named QLineEdit that echoes password characters and takes at most maxLength characters.
 */
#include "platform/ui/PasswordEdit.h"

#include <QLineEdit>

namespace vitaro::ui {

QLineEdit* makePasswordEdit(QWidget* parent, const QString& objectName, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(maxLength);
    return e;
}

}  // namespace vitaro::ui
