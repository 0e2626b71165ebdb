/*
 * Locates, reads and shows the findings lists. pastaRelatorios reads the site row's report folder,
 * arquivoLaudos tries that folder and then the executable's, and leLaudos loads the match or
 * throws a message naming the folders searched. JanelaLaudos runs that load in its constructor and
 * turns a failure into an error dialog over an empty box.
 */
#include "laboratory/Laudos.h"

#include "core/Fotos.h"
#include "platform/ui/FormManager.h"
#include "laboratory/LaudoMicrobiologia.h"
#include "laboratory/LaudoParasitologico.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/rtf/Rtf.h"
#include "data/Datacliente.h"

#include <QDir>
#include <QFileInfo>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vitaro::laboratory {

QString pastaRelatorios()
{
    // No data module, no site table, a closed or empty one, or a missing DIRETORIORELATORIOS field
    // all give an empty folder, which the search then skips.
    if (!data::Datacliente) return {};
    dataset::DataSet* padrao = data::Datacliente->TBPadrao;
    if (!padrao || !padrao->isActive() || padrao->isEmpty()) return {};
    const dataset::Field* f = padrao->findField(QStringLiteral("DIRETORIORELATORIOS"));
    return f ? f->asString().trimmed() : QString();
}

namespace {

// The file of that name in the folder, the exact name first, else one that
// differs in letter case only; empty when none.
QString naPasta(const QString& pasta, const QString& nome)
{
    if (pasta.isEmpty()) return {};
    const QString exato = core::fotos::caminho(pasta, nome);
    if (QFileInfo(exato).isFile()) return exato;
    // QDir name filters match regardless of case unless told otherwise, so "Microbiologia.RTF"
    // answers for "microbiologia.rtf"; when several match, the first by name wins.
    const QStringList achados = QDir(pasta).entryList({nome}, QDir::Files, QDir::Name);
    return achados.isEmpty() ? QString() : core::fotos::caminho(pasta, achados.first());
}

}  // namespace

QString arquivoLaudos(const QString& nome)
{
    // The report folder comes first, so a copy there takes precedence over the program's. An empty
    // folder yields nothing from naPasta, and the search falls through.
    for (const QString& pasta : {pastaRelatorios(), system::executableDir()}) {
        const QString achado = naPasta(pasta, nome);
        if (!achado.isEmpty()) return achado;
    }
    return {};
}

void leLaudos(const QString& nome, QTextDocument& documento)
{
    const QString arquivo = arquivoLaudos(nome);
    if (arquivo.isEmpty()) {
        // The document is emptied before throwing, so a caller that catches never keeps an older
        // list. The message says whether the report folder was unset or was searched as well.
        documento.clear();
        const QString pasta = pastaRelatorios();
        const QString programa = QDir::toNativeSeparators(system::executableDir());
        throw rtf::Error(
            pasta.isEmpty()
                ? QStringLiteral("A lista de laudos \"%1\" não foi encontrada na pasta do programa (%2); a pasta de "
                                 "relatórios da unidade não está configurada.")
                      .arg(nome, programa)
                : QStringLiteral("A lista de laudos \"%1\" não foi encontrada na pasta de relatórios da unidade (%2) "
                                 "nem na pasta do programa (%3).")
                      .arg(nome, pasta, programa));
    }
    rtf::readFile(arquivo, documento);
}

JanelaLaudos::JanelaLaudos(const QString& objectName, const QString& caption, const QString& lista,
                           bool barraVertical, QWidget* parent)
    : ui::Form(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* raiz = new QVBoxLayout(this);
    laudos = new QTextEdit(this);
    laudos->setObjectName(QStringLiteral("laudos"));
    laudos->setAcceptRichText(true);
    laudos->setVerticalScrollBarPolicy(barraVertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    laudos->setMinimumSize(560, 420);
    raiz->addWidget(laudos);
    fechar = ui::makeButton(this, QStringLiteral("fechar"), QStringLiteral("&Fechar"));
    closesOnClick(fechar);
    raiz->addWidget(fechar, 0, Qt::AlignRight);
    setFixedFrame();
    // Sized and centred before the list is loaded, so the window's size does not depend on the
    // list's length.
    fixSizeAndCenter();

    // FormCreate: the box emptied, then the list loaded with its formatting.
    try {
        leLaudos(lista, *laudos->document());
    } catch (const rtf::Error& e) {
        // Clears whatever the failed read may have left, so a damaged file never shows a partial
        // list.
        laudos->clear();
        ui::messageDlg(e.message(), ui::MsgKind::Error);
    }
    // The list is shown from its top, whatever position the load left.
    laudos->moveCursor(QTextCursor::Start);
}

void registraLaudos()
{
    auto& fm = ui::FormManager::instance();
    fm.registerForm(QStringLiteral("TLaudoMicrobiologia"), [] { return new TLaudoMicrobiologia; },
                    ui::Opening::NewModal);
    fm.registerForm(QStringLiteral("TLaudoParasitologico"), [] { return new TLaudoParasitologico; },
                    ui::Opening::NewModal);
}

}  // namespace vitaro::laboratory
