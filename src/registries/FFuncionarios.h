#pragma once
// The staff register. Every staff member's row is also a user account
// (password, expiry date, eight rights flags, colour), and the window edits
// the data module's TBFuncionarios itself, whose current row is the
// logged-in user: browsing here moves the logged-in user, and closing puts
// the user's own row back (the program ends when that row was deleted).
//
// Created anew and shown modally by the main window; frees itself when
// closed.

#include "platform/ui/RecordWindow.h"
#include "platform/ui/Forward.h"

#include <QColor>
#include <QString>
#include <QVector>

class QComboBox;

namespace vitaro::registries {

class TFuncionarios : public ui::RecordWindow {
    Q_OBJECT
public:
    explicit TFuncionarios(QWidget* parent = nullptr);

    // The standard colours of the colour box, index 0 first (COR holds the
    // index).
    static const QVector<QColor>& coresPadrao();

    ui::SearchFrame* pesquisa = nullptr;  // "Pesquisar por"
    ui::DBGrid* gradeFuncionarios = nullptr;
    QPushButton* Endmail = nullptr;  // "Envia E-&mail"
    QPushButton* Sair = nullptr;     // "&Sair"

    ui::DBEdit* email = nullptr;
    ui::DBEdit* codigo = nullptr;  // CODIGO, hidden: follows the current row
    ui::DBEdit* senha = nullptr;   // SENHA, shown as '*'
    ui::DBEdit* expiracao = nullptr;
    QLabel* rotuloSenha = nullptr;  // "Senha de Acesso"
    QLabel* imagemFoto = nullptr;   // the photo, stretched
    QPushButton* buscaFoto = nullptr;
    QPushButton* editaFoto = nullptr;
    QPushButton* excluiFoto = nullptr;
    QPushButton* marcarTodos = nullptr;
    QPushButton* desmarcarTodos = nullptr;
    QComboBox* caixaCor = nullptr;

    // The photo file the picture box shows (the member's, the placeholder,
    // or empty when it shows nothing).
    QString fotoMostrada() const { return m_fotoMostrada; }

    void FormShow();  // also runs whenever the current row's CODIGO changes
    void novoClick() override;
    void gravaClick() override;
    void cancelaClick() override;
    void camposChange();
    void senhaEnter();
    void caixaCorChange();
    void marcarTodosClick();
    void desmarcarTodosClick();
    void buscaFotoClick();
    void editaFotoClick();
    void excluiFotoClick();
    void EndmailClick();

protected:
    void formClose() override;  // FormClose: the logged-in user's row again
    void formShow() override;

private:
    void FormCreate();
    void senhaHabilitada(bool sim);
    void marcaTodos(const QString& valor);
    void entraEmEdicao();
    void mostraFoto(const QString& arquivo);
    void mostraSemFoto();
    void botoesFoto(bool temFoto);
    QString baseFoto() const;

    QList<ui::DBCheckBox*> m_direitos;
    QString m_fotoMostrada;
    bool m_abrindoSenha = false;
};

// The window while one is open (the last one created).
extern TFuncionarios* Funcionarios;
// CODIGO of the current staff row when the last staff window was created:
// the logged-in user's.
extern int CodigoUsuarioLogado;

// Ends the program as closing the main window does (used when the
// logged-in user's own row is gone).
void encerraPrograma();

}  // namespace vitaro::registries
