#pragma once
// Places a window in the middle of the screen it will show on.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vitaro::core {

inline void centralizaNaTela(QWidget* w)
{
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize tamanho = w->frameGeometry().size().expandedTo(w->size());
    w->move(screen->availableGeometry().center() - QPoint(tamanho.width() / 2, tamanho.height() / 2));
}

}  // namespace vitaro::core
