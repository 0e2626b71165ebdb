#pragma once
// The registry windows that the main window's menu and toolbar open, handed
// to its form registry (ui::FormManager). Called once by the program's
// start-up, and by tests, before the menu is used.

#include "platform/ui/RecordWindow.h"

namespace vitaro::registries {

void registraJanelas();

// The small reference lists kept by code and name (medicine classes,
// consultation types): the list of codes and names, the name field, the
// buttons Novo, Grava, Cancela, Exclui (DepNovo ...) and "&Fechar". The
// list stays enabled while editing; nothing is asked on closing.
ui::RecordWindowDef listaDeNomes(const QString& objectName, const QString& caption, dataset::DataSource* source,
                                 const QString& nameField, const QString& nameTitle, int nameWidth);

// The registries of clinicians and referral places: the list of codes and
// names (disabled and greyed while editing), the buttons "&Novo", "&Grava",
// "&Cancela", "&Exclui" (EndNovo ...) and "&Sair"; entering the search area
// or closing with a change pending asks whether to save it; only Yes
// deletes.
ui::RecordWindowDef cadastroComPergunta(const QString& objectName, const QString& caption,
                                        dataset::DataSource* source);

}  // namespace vitaro::registries
