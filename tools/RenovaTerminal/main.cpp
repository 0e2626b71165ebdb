// RenovaTerminal.exe: replaces the workstation's Vitaro executable by the
// server copy and starts it. Started by Vitaro itself when the server copy
// carries another version:
//
//   RenovaTerminal.exe "COPIA_DO_SERVIDOR"  "EXECUTAVEL_LOCAL" "Vitaro.ini"
//
// Exit status: 0 updated and started, 1 failed (the old executable stays),
// 2 wrong usage, 3 updated but the new executable did not start. A failure
// is written to stderr and, when there is a display, shown in a box.

#include "tools/RenovaTerminal/Updater.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>

#include <memory>

int main(int argc, char* argv[])
{
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    std::unique_ptr<QCoreApplication> app;
    if (display) app = std::make_unique<QApplication>(argc, argv);
    else app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("RenovaTerminal"));

    const QStringList args = QCoreApplication::arguments().mid(1);
    vitaro::updater::Result result;
    if (args.size() != 3) {
        result = {vitaro::updater::Status::Usage,
                  QStringLiteral("uso: RenovaTerminal.exe \"COPIA_DO_SERVIDOR\" \"EXECUTAVEL_LOCAL\" \"ARQUIVO_INI\"")};
    } else {
        vitaro::updater::Options options;
        options.serverCopy = args[0];
        options.localExecutable = args[1];
        options.configFile = args[2];
        result = vitaro::updater::update(options);
    }

    QTextStream err(stderr);
    if (result.status == vitaro::updater::Status::Updated) {
        QTextStream(stdout) << "RenovaTerminal: " << result.message << '\n';
        return 0;
    }
    err << "RenovaTerminal: " << result.message << '\n';
    err.flush();
    if (display) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Atualização do Vitaro"),
                        QStringLiteral("A atualização do sistema falhou:\n%1").arg(result.message), QMessageBox::Ok);
        box.exec();
    }
    return int(result.status);
}
