#pragma once
// The record buttons of a record window ("&Novo", "&Grava", "&Cancela",
// "E&xclui") bound to the window's data source. Browsing: Novo and Exclui
// enabled, Grava and Cancela disabled; inserting or editing: the reverse,
// and the optional grid disabled with the editing look. The buttons follow
// the dataset's state by themselves (a change typed into a data-aware
// control starts editing and so switches them).

#include "platform/dataset/DataSet.h"
#include "platform/ui/Questions.h"

#include <QObject>
#include <QPointer>

#include <functional>

#include <QAbstractButton>
#include <QWidget>

namespace vitaro::ui {

class DBGrid;

class RecordButtons : public QObject {
    Q_OBJECT
public:
    // The buttons' clicked signals are connected to novo(), grava(),
    // cancela() and exclui() unless connectClicks is false (then the window
    // calls them from its own handlers). A button may be nullptr.
    RecordButtons(dataset::DataSource* source, QAbstractButton* novo, QAbstractButton* grava, QAbstractButton* cancela,
                  QAbstractButton* exclui, QObject* parent = nullptr, bool connectClicks = true);

    // Disabled (and greyed) while editing; greyText false: disabled only.
    void setGrid(QWidget* grid, bool greyText = true);
    // Focus given to this control after Novo (and after the append).
    void setFirstControl(QWidget* w) { m_first = w; }

    // Texts and rules of the prompts.
    QString savePrompt = QString::fromUtf8(kSalvarAlteracoes);
    QString deletePrompt = QString::fromUtf8(kConfirmaExclusao);
    // false: delete unless the answer is No; true: only Yes deletes. Esc or
    // the close box answer No either way.
    bool deleteOnlyOnYes = false;
    bool beepBeforeDelete = false;
    // After posting a new record: close and reopen the dataset and move to
    // its last row (most record windows).
    bool reopenAfterInsert = false;

    // Hooks. A "before" hook returning false stops the action.
    std::function<bool()> beforeNovo, beforeGrava, beforeCancela, beforeExclui;
    std::function<void()> afterNovo, afterCancela, afterExclui;
    std::function<void(bool wasInsert)> afterGrava;

    // The actions (the buttons' clicks).
    void novo();     // append a row
    // post (and reopen + last after an insert, when asked); a record the
    // database refused stays in editing with what was typed (no afterGrava)
    void grava();
    void cancela();  // cancel the change
    void exclui();   // confirm, then delete the current row
    // While editing: "Deseja salvar as alterações ?" (savePrompt); Yes runs
    // grava(), No cancela(), Esc or the close box nothing (the change stays
    // pending and the caller does not go on). Returns the answer (MbYes,
    // MbNo, MbCancel), 0 when nothing was pending.
    int askSave();

    // Sets buttons and grid to the browsing (false) or editing (true) look.
    void setEditingLook(bool editing);
    // Sets them from the dataset's state (done on every state change).
    void update();
    dataset::DataSet* dataSet() const;

private:
    QPointer<dataset::DataSource> m_source;
    QPointer<QAbstractButton> m_novo, m_grava, m_cancela, m_exclui;
    QPointer<QWidget> m_grid;
    QPointer<QWidget> m_first;
    bool m_greyGrid = true;
};

}  // namespace vitaro::ui
