#pragma once
// The trip windows' registration with the main window's form registry:
// the trip board, its appointments and passenger list, the weekly
// appointments, the vehicles and their trip history, the trip balance and
// the monthly schedule spreadsheet. The program calls it at start-up.
// Also the pieces the two appointment windows share.

#include <tuple>

class QGridLayout;
class QWidget;

#include "platform/ui/Forward.h"

namespace vitaro::trips {

void registraJanelas();

// The "Setor" box of an appointment on `fonte`: the referral places of
// `locais` shown by name, the code kept in SETOR; its caption at (linha,
// coluna) of the grid, the box on the row below.
ui::DBLookupComboBox* caixaSetor(QGridLayout* grade, QWidget* dono, dataset::DataSource* fonte, dataset::DataSet* locais,
                                 int linha, int coluna, int largura);

// The first row of an appointment's fields on `fonte`, on the grid's first
// two rows: "Hora Saída", "Paciente" (two columns wide) and "Destino", in
// that order.
std::tuple<ui::DBEdit*, ui::DBEdit*, ui::DBEdit*> linhaDaViagem(QGridLayout* grade, QWidget* dono,
                                                                dataset::DataSource* fonte);

// The list of appointments on `fonte`: departure, patient, destination and
// consultation time.
ui::DBGrid* listaDeAgendamentos(QWidget* dono, dataset::DataSource* fonte);

}  // namespace vitaro::trips
