#pragma once
// The suppliers (table FORNECEDORES), whose names the medicine and
// consumables catalogues offer. One window at a time; the list is every
// supplier by code, searched as the text is typed (a number by code, else
// the beginning of the name). While a supplier is being entered or changed
// the list is disabled; entering the search area or closing the window with
// a change pending asks whether to save it. CEP, telephones and CGC are
// typed in their masks and stored with their literals. "Envia E-&mail"
// writes to the supplier's address and is enabled while there is one.

#include "platform/ui/RecordWindow.h"

namespace vitaro::pharmacy {

class TFornecedor : public ui::RecordWindow {
    Q_OBJECT
public:
    explicit TFornecedor(QWidget* parent = nullptr);
};

// The open window, if any.
extern TFornecedor* Fornecedor;

}  // namespace vitaro::pharmacy
