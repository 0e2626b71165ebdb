#pragma once
// A workstation for the trip windows: the core fixture with the site row,
// two users (1 an administrator, 2 not) and the logged-in user current,
// the patients window created hidden as at start-up, the trip windows
// registered and message boxes scripted. A trips suite derives from
// TripsSuite, which holds one for each test.

#include "patients/FCadAss.h"
#include "tests/fixtures/CoreFixture.h"
#include "platform/ui/Messages.h"
#include "trips/Viagens.h"

namespace vitaro::test {

struct TripsFixture {
    TripsFixture()
    {
        fx = std::make_unique<CoreFixture>();
        if (!fx->isValid()) return;
        fx->writeIni(test::Estacao::iniDaUnidade());
        fx->addSite(1, QStringLiteral("Posto Central"));
        fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"), {}, {"Y", "Y", "Y", "Y", "Y"});
        fx->addUser(2, QStringLiteral("BETO"), QStringLiteral("x"), {}, {"N", "Y", "Y", "Y", "Y"});
        fx->escolheUnidade(1);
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
    void entra(int usuario) { fx->entra(usuario); }

    std::unique_ptr<CoreFixture> fx;
    std::unique_ptr<ui::ScriptedMessages> msgs;
};

// The fixture of the running test (m_t, made in init()) and the rows a
// test writes and reads on its database.
class TripsSuite {
protected:
    CoreFixture& fx() { return *m_t->fx; }
    ui::ScriptedMessages& msgs() { return *m_t->msgs; }
    void exec(const QString& sql, const QVector<QVariant>& p = {}) { fx().exec(sql, p); }
    QVariant scalar(const QString& sql, const QVector<QVariant>& p = {}) { return fx().scalar(sql, p); }

    std::unique_ptr<TripsFixture> m_t;
};

}  // namespace vitaro::test
