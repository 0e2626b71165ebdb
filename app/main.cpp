// Vitaro: the program's entry. The start-up (Startup.cpp) does the work;
// here the real windows are handed to it.

#include "agenda/Agenda.h"
#include "platform/ui/Application.h"
#include "platform/system/Signals.h"
#include "patients/Cadastro.h"
#include "patients/FRelPacientes.h"
#include "patients/Patients.h"
#include "pharmacy/Farmacia.h"
#include "platform/ui/FormManager.h"
#include "core/Gerencial.h"
#include "laboratory/Laboratorio.h"
#include "core/Password.h"
#include "registries/Registries.h"
#include "app/Startup.h"
#include "trips/Viagens.h"
#include "surveillance/Surveillance.h"

int main(int argc, char* argv[])
{
    vitaro::system::blockTerminationSignals();
    vitaro::ui::Application application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vitaro"));
    vitaro::ui::installPortugueseTranslation();
    vitaro::system::quitLoopOnTerminationSignals();

    // Windows of the subsystems that the main window's menu opens.
    vitaro::patients::registraJanelas();
    vitaro::registries::registraJanelas();
    vitaro::pharmacy::registraJanelas();
    vitaro::agenda::registraJanelas();
    vitaro::trips::registraJanelas();
    vitaro::laboratory::registraJanelas();
    vitaro::surveillance::registraJanelas();
    vitaro::ui::FormManager::instance().registerForm(
        QStringLiteral("TCadAss"), [] { return vitaro::patients::CadAss = new vitaro::patients::TCadAss; },
        vitaro::ui::Opening::KeptHidden);

    using namespace vitaro::core;
    vitaro::app::StartupSeams seams;
    // The patients window, created hidden and kept until the end; the main
    // window finds it by its class when "&Pacientes" is chosen.
    seams.createPatients = [] {
        vitaro::patients::CadAss = new vitaro::patients::TCadAss;
        return vitaro::patients::CadAss;
    };
    seams.createLogin = [] {
        PasswordDlg = new TPasswordDlg;
        return PasswordDlg;
    };
    seams.createMainWindow = [] {
        F_Menu = new TF_Menu;
        return F_Menu;
    };

    int status = 0;
    {
        vitaro::app::Startup startup(std::move(seams));
        status = startup.run();
    }
    PasswordDlg = nullptr;
    F_Menu = nullptr;
    return status;
}
