#pragma once
// The four record buttons of a window with their standard captions
// ("&Novo", "&Grava", "&Cancela", "E&xclui"), under the object names the
// window gives them (its code and the tests find them by name), and
// their binding to the window's data source (RecordButtons):
//
//   linhaRegistro.make(this, ui::RecordButtonRow::names(QStringLiteral("Btn")), linha);
//   ...
//   m_botoes = linhaRegistro.bind(fonte, this);

#include "platform/ui/Forward.h"

#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QWidget;

namespace vitaro::ui {

class RecordButtonRow {
public:
    // The standard captions, in the order Novo, Grava, Cancela, Exclui.
    static QStringList captions();
    // Object names in that order: prefix, action, suffix ("Btn": BtnNovo;
    // "", "Exame": NovoExame).
    static QStringList names(const QString& prefix, const QString& suffix = {});

    // Makes the four buttons in `parent` in that order (their tab order)
    // and adds them to `row` when one is given.
    void make(QWidget* parent, const QStringList& names, QBoxLayout* row = nullptr,
              const QStringList& captions = RecordButtonRow::captions());
    // Binds the buttons to `source`: a RecordButtons owned by `owner`
    // (connectClicks as there).
    RecordButtons* bind(dataset::DataSource* source, QObject* owner, bool connectClicks = true) const;

    // Connects the buttons' clicks to the window's own handlers (member
    // functions of `receiver` or callables), for a binding made without
    // connectClicks.
    template <class Receiver, class Novo, class Grava, class Cancela, class Exclui>
    void onClicks(Receiver* receiver, Novo onNovo, Grava onGrava, Cancela onCancela, Exclui onExclui) const
    {
        QObject::connect(novo, &QPushButton::clicked, receiver, onNovo);
        QObject::connect(grava, &QPushButton::clicked, receiver, onGrava);
        QObject::connect(cancela, &QPushButton::clicked, receiver, onCancela);
        QObject::connect(exclui, &QPushButton::clicked, receiver, onExclui);
    }

    // The four buttons, in their order.
    QList<QPushButton*> all() const { return {novo, grava, cancela, exclui}; }

    QPushButton* novo = nullptr;
    QPushButton* grava = nullptr;
    QPushButton* cancela = nullptr;
    QPushButton* exclui = nullptr;
};

}  // namespace vitaro::ui
