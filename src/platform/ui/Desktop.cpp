/*
 * Hands a URL, a local file or a mailto link to system::openUrl. When that fails, it shows the
 * caller's failure text in an error box and returns false.
 */
#include "platform/ui/Desktop.h"

#include "platform/system/Launcher.h"
#include "platform/ui/Messages.h"

#include <QFileInfo>

namespace vitaro::ui {

bool openOrTell(const QUrl& url, const QString& failure)
{
    if (system::openUrl(url)) return true;
    messageDlg(failure, MsgKind::Error);
    return false;
}

bool openFileOrTell(const QString& path, const QString& failure)
{
    // A relative path is first made absolute against the current working directory, since a file
    // URL needs an absolute path.
    return openOrTell(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), failure);
}

bool sendMailOrTell(const QString& address, const QString& subject)
{
    // The message shows the trimmed address, but the mailto link is built from the address as
    // given.
    return openOrTell(system::mailtoUrl(address, subject),
                      QStringLiteral("Não foi possível abrir uma mensagem para \"%1\": nenhum programa de e-mail foi "
                                     "encontrado neste computador. Instale ou configure um programa de e-mail para "
                                     "enviar mensagens.")
                          .arg(address.trimmed()));
}

}  // namespace vitaro::ui
