#pragma once
// Medicine classes (table CLASSES): the list of classes by code, the name
// of the current class and its record buttons. One window at a time.

#include "CadastroSimples.h"

namespace vitaro::registries {

class TSecao : public TCadastroSimples {
    Q_OBJECT
public:
    explicit TSecao(QWidget* parent = nullptr);
    ~TSecao() override;
};

// The open window, if any.
extern TSecao* Secao;

}  // namespace vitaro::registries
