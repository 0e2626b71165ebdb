/*
 * Shows a TextDocument read-only over the whole of a window. There is one view per window, found
 * again by its object name among the direct children and reused on each show. Escape clears and
 * hides it, then runs the close step given to show. An event filter on the window keeps the view
 * covering it when the window is resized.
 */
#include "platform/report/TextScreen.h"

#include <QEvent>
#include <QKeyEvent>

namespace vitaro::report {

TextScreen::TextScreen(QWidget* window) : QPlainTextEdit(window)
{
    setObjectName(QStringLiteral("TextScreen"));
    setReadOnly(true);
    // No wrapping, so each line keeps the character columns the document lines up.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    hide();
    window->installEventFilter(this);
}

TextScreen* TextScreen::of(QWidget* window)
{
    return window ? window->findChild<TextScreen*>(QStringLiteral("TextScreen"), Qt::FindDirectChildrenOnly) : nullptr;
}

TextScreen* TextScreen::show(QWidget* window, const TextDocument& doc, std::function<void()> onClose)
{
    TextScreen* view = of(window);
    if (!view) view = new TextScreen(window);
    // A later show replaces the previous close step, so only the latest one runs on Escape.
    view->m_onClose = std::move(onClose);
    view->setFont(doc.font());
    view->setPlainText(doc.text());
    view->setGeometry(window->rect());
    view->QWidget::show();
    view->raise();
    view->setFocus(Qt::OtherFocusReason);
    return view;
}

void TextScreen::keyPressEvent(QKeyEvent* e)
{
    // Only a bare Escape closes; with any modifier the key goes to the editor.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        clear();
        hide();
        // The step is copied before it is called, so it stays alive even if it calls show again
        // and replaces m_onClose.
        if (auto step = m_onClose) step();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

bool TextScreen::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QPlainTextEdit::eventFilter(watched, e);
}

}  // namespace vitaro::report
