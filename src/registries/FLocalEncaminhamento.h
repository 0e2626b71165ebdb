#pragma once
// Referral places (table LOCAISENCAMINHAMENTOS): the services outside the
// unit to which patients are referred and driven. One window at a time,
// opened from the menu, the toolbar and the referrals page. While a place
// is being entered or changed the list is disabled; entering the search
// area or closing the window with a change pending asks whether to save it.

#include "platform/ui/RecordWindow.h"

namespace vitaro::registries {

class TLocalEncaminhamento : public ui::RecordWindow {
    Q_OBJECT
public:
    explicit TLocalEncaminhamento(QWidget* parent = nullptr);
};

// The open window, if any.
extern TLocalEncaminhamento* LocalEncaminhamento;

}  // namespace vitaro::registries
