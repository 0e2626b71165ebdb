#pragma once
// A workstation for the trip windows: the core fixture with the site row,
// two users (1 an administrator, 2 not) and the logged-in user current,
// the patients window created hidden as at start-up, the trip windows
// registered and message boxes scripted.

#include "patients/Cadastro.h"
#include "tests/core/CoreFixture.h"
#include "platform/ui/Messages.h"
#include "trips/Viagens.h"

namespace vitaro::test {

struct TripsFixture {
    TripsFixture()
    {
        fx = std::make_unique<CoreFixture>();
        if (!fx->isValid()) return;
        fx->writeIni(QStringLiteral("[Vitaro]\nUnidade=1\n"));
        fx->addSite(1, QStringLiteral("Posto Central"));
        fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"), {}, {"Y", "Y", "Y", "Y", "Y"});
        fx->addUser(2, QStringLiteral("BETO"), QStringLiteral("x"), {}, {"N", "Y", "Y", "Y", "Y"});
        data::Datacliente->TBPadrao->open();
        data::Datacliente->TBPadrao->locate(QStringLiteral("CODIGO"), 1);
        msgs = std::make_unique<ui::ScriptedMessages>();
        entra(1);
        patients::CadAss = new patients::TCadAss;
    }
    ~TripsFixture()
    {
        msgs.reset();
        fx.reset();
        patients::CadAss = nullptr;
    }
    // Makes that user the logged-in one.
    void entra(int usuario)
    {
        dataset::DataSet* func = data::Datacliente->TBFuncionarios;
        if (!func->isActive()) func->open();
        func->locate(QStringLiteral("CODIGO"), usuario);
    }

    std::unique_ptr<CoreFixture> fx;
    std::unique_ptr<ui::ScriptedMessages> msgs;
};

}  // namespace vitaro::test
