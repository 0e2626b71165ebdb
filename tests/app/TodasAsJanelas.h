#pragma once
// The windows of every subsystem, for the suites that go over all of them.

#include "agenda/Agenda.h"
#include "laboratory/Laboratorio.h"
#include "patients/Patients.h"
#include "pharmacy/Farmacia.h"
#include "registries/Registries.h"
#include "surveillance/Surveillance.h"
#include "trips/Viagens.h"

namespace vitaro::test {

// Registers the windows that the main window's menu opens, of every
// subsystem, as the program does at start.
inline void registraTodasAsJanelas()
{
    registries::registraJanelas();
    surveillance::registraJanelas();
    patients::registraJanelas();
    pharmacy::registraJanelas();
    agenda::registraJanelas();
    trips::registraJanelas();
    laboratory::registraJanelas();
}

}  // namespace vitaro::test
