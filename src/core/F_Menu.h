#pragma once
// The main window: menu and toolbar into every part of the system, the
// workstation's site (UnidadeAtual, NomeUnidadeAtual) and the logged-in
// user's rights. Created hidden by the start-up, shown by the login; closing
// it ends the program.
//
// Every menu item reaches its window through the form registry
// (ui::FormManager, class name -> factory): the subsystem that builds a
// window registers its class, and until then the item opens nothing. How an
// item opens its window (one instance through ChamaFormulario, a new window
// on every click, a new modal window, the one window kept hidden) is the
// registration's (ui::Opening); the menu only names the class.

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace vitaro::core {

class TF_Menu : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_Menu(QWidget* parent = nullptr);
    ~TF_Menu() override;

    // The workstation's site code (key Unidade of Vitaro.ini), read each time
    // the window shows, and the NOME of its PADRAO row (empty when the row
    // was missing at that moment).
    int UnidadeAtual = 0;
    QString NomeUnidadeAtual;

    // Opens a window class: an open window of the class (hidden ones
    // included) is shown and brought to the front unless it is being shown
    // modally; otherwise a new one is created and, mode 0, shown; 1, shown
    // modally; 2, kept hidden. A class no subsystem registered opens nothing
    // (nullptr).
    QWidget* ChamaFormulario(const QString& className, int mode = 0);

    // Handlers with a behaviour of their own.
    void pacientesClick();              // patients window, modal
    void funcionariosClick();           // staff register, new and modal
    void configuracaoUnidadesClick();   // site settings, new and modal
    void calculadoraClick();            // the desktop calculator
    void fechaTodasJanelasClick();      // closes every other window
    void BtnMinimizarClick();           // minimises the application
    void sairClick();                   // closes the main window

    // Program started by "Calculadora": the key Calculadora of Vitaro.ini,
    // else the first calculator found on this computer.
    static QString calculatorCommand();

protected:
    void showEvent(QShowEvent* e) override;
    // Closing the main window ends the program, once every other window
    // closed: a window whose save question was dismissed (Esc, its close
    // box) or whose save was refused stays, and so does the program.
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    // An item opening className through the form registry; without a class
    // the item runs its handler of the same name (pacientes -> pacientesClick).
    QAction* item(QMenu* menu, const QString& name, const QString& caption, const QString& className = {});
    QMenu* submenu(QWidget* owner, const QString& name, const QString& caption);
    QAction* separador(QMenu* menu, const QString& name);
    QToolButton* botao(int index, const QString& name, const QString& caption, const QStringList& icones,
                       QAction* mesmoHandler);
    // One caption size for every toolbar button: the largest up to 15 px in
    // which every caption fits its button.
    void fonteDosBotoes();
    void FormCreate();
    void FormShow();
    void aplicaDireitos();
    void hideItem(const char* name);
    void disableButton(const char* name);
    // Handlers of the menu items by component name; the toolbar buttons
    // share them, also where their menu item is hidden.
    std::map<QString, std::function<void()>> m_handlers;
};

// The one instance, created by the start-up.
extern TF_Menu* F_Menu;

// The workstation's site code: F_Menu's UnidadeAtual, or the configuration
// file's Unidade while there is no main window.
int unidadeAtual();
// Its name (NomeUnidadeAtual; "" while there is no main window).
QString nomeUnidadeAtual();
// NOME of the logged-in user (the current record of TBFuncionarios; "" without one).
QString nomeUsuario();

}  // namespace vitaro::core
