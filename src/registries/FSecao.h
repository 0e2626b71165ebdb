#pragma once
// Medicine classes (table CLASSES): the list of classes by code, the name
// of the current class and its record buttons. One window at a time. The
// list stays enabled while editing; closing drops a pending change and
// asks nothing.

#include "platform/ui/RecordWindow.h"

namespace vitaro::registries {

class TSecao : public ui::RecordWindow {
    Q_OBJECT
public:
    explicit TSecao(QWidget* parent = nullptr);
};

// The open window, if any.
extern TSecao* Secao;

}  // namespace vitaro::registries
