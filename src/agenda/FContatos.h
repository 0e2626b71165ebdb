#pragma once
// The contacts shared by all users (table CONTATOS): the list by code, the
// contact's address, phones, e-mail and birth date, and the buttons Novo,
// Grava, Cancela, Exclui and "&Fechar". A new window on every opening. The
// list stays enabled while editing; closing the window closes the contacts
// (a pending change is dropped, nothing is asked, and other contacts
// windows show an empty list until opened again).

#include "platform/ui/RecordWindow.h"

namespace vitaro::agenda {

class TContatos : public ui::RecordWindow {
    Q_OBJECT
public:
    explicit TContatos(QWidget* parent = nullptr);
};

}  // namespace vitaro::agenda
