// A workstation that dispenses to one patient and stages more medicines for
// the same patient, then is killed before it posts them:
//   vitaro-staging-helper <Vitaro.ini> <database | url> <password | key> <user> <patient> <date>
//                         <medicine>:<quantity>... -- <medicine>:<quantity>...
// It runs as the program runs on the workstation of that Vitaro.ini: its
// data module is connected to the database itself (a file, or a database on
// a Firebird server with the SYSDBA password, "" for none) or, given the
// address of an application server and its installation key, through it;
// the calls are the dispensing page's, in numbered transactions. The
// medicines before "--" are staged and posted (the exits are committed),
// those after it only staged, all on <date> (yyyy-mm-dd) at site 1. Prints
// "separado" once the staging is committed and then waits to be killed.

#include "data/Datacliente.h"
#include "platform/dataset/DataSet.h"
#include "platform/system/IniFile.h"
#include "platform/system/Text.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <exception>

using namespace vitaro;
using dataset::DataSet;
using dataset::FieldType;

namespace {

struct Falha {
    QString mensagem;
};

void chama(data::TDatacliente& dm, DataSet& ds, const std::function<void()>& passos)
{
    if (!dm.emTransacao(ds, passos)) throw Falha{QStringLiteral("a transação não foi gravada")};
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 8) {
        std::fprintf(stderr, "uso: vitaro-staging-helper <Vitaro.ini> <banco|url> <senha|chave> <usuário> <paciente> "
                             "<data> <med:qtd>... -- <med:qtd>...\n");
        return 2;
    }
    system::setConfigFilePath(args[1]);
    const bool remoto = args[2].startsWith(QLatin1String("http"));
    const int usuario = args[4].toInt();
    const QString paciente = args[5];
    const QDate data = QDate::fromString(args[6], Qt::ISODate);
    try {
        data::TDatacliente dm(remoto ? QStringLiteral("remoto") : QStringLiteral("local"));
        data::Datacliente = &dm;
        if (remoto) {
            dm.conectaRemoto(args[2], args[3]);
        } else {
            firebird::ConnectParams params;
            params.database = args[2];
            if (!args[3].isEmpty()) params.password = args[3];
            dm.ConnVitaro.setParams(params);
            dm.conectar();
        }
        auto provedor = dm.criaProvider(QStringLiteral("DPSelect"));
        DataSet seleciona(nullptr, QStringLiteral("ProcSelecionaMedicamentos"));
        seleciona.setProvider(provedor.get());
        seleciona.setCommandText(QStringLiteral(
            "SELECT MENSAGEM, DATASAIDA, QUANTMEDICAMENTOS FROM PROC_SELECIONAMEDICAMENTOS(1, :USUARIO, :PACIENTE, "
            ":DATA, :MEDICAMENTO, :QUANTIDADE, :ESTACAO, :EXECUCAO)"));
        DataSet saida(nullptr, QStringLiteral("ProcSaidaMedicamentos"));
        saida.setProvider(provedor.get());
        saida.setCommandText(QStringLiteral(
            "SELECT NOMEMEDICAMENTO, VARLOTE, QUANTSAIDA FROM PROC_SAIDADEMEDICAMENTOS(:PACIENTE, :USUARIO, "
            "'ESTACAO MORTA', 1, '', :EXECUCAO)"));

        const auto separa = [&](const QString& item) {
            const QStringList partes = item.split(QLatin1Char(':'));
            chama(dm, seleciona, [&] {
                seleciona.paramByName(QStringLiteral("USUARIO")).setValue(usuario);
                seleciona.paramByName(QStringLiteral("PACIENTE")).setValue(paciente);
                seleciona.paramByName(QStringLiteral("DATA")).setValue(data);
                seleciona.paramByName(QStringLiteral("MEDICAMENTO")).setValue(partes.value(0).toInt());
                seleciona.paramByName(QStringLiteral("QUANTIDADE")).setValue(partes.value(1).toDouble());
                seleciona.paramByName(QStringLiteral("ESTACAO")).setValue(dm.Identidade.estacao);
                seleciona.paramByName(QStringLiteral("EXECUCAO")).setValue(dm.Identidade.execucao);
                seleciona.open();
            });
            if (seleciona.fieldByName(QStringLiteral("MENSAGEM"))->asInteger() == 1)
                throw Falha{QStringLiteral("estoque insuficiente para ") + item};
        };
        int i = 7;
        for (; i < args.size() && args[i] != QLatin1String("--"); ++i) separa(args[i]);
        chama(dm, saida, [&] {
            saida.paramByName(QStringLiteral("PACIENTE")).setValue(paciente);
            saida.paramByName(QStringLiteral("USUARIO")).setValue(usuario);
            saida.paramByName(QStringLiteral("EXECUCAO")).setValue(dm.Identidade.execucao);
            saida.open();
        });
        for (++i; i < args.size(); ++i) separa(args[i]);
        std::printf("separado\n");
        std::fflush(stdout);
        for (;;) QThread::sleep(1);
    } catch (const Falha& f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.mensagem));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
