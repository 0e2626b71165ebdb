/*
 * Registers the registry windows with the form manager and supplies the two base definitions that
 * those windows build on. listaDeNomes gives the code-and-name lists a two-column list, a single
 * name edit and buttons prefixed Dep. cadastroComPergunta gives the address-style registries a
 * fixed code-and-NOME list, buttons prefixed End and the ask-to-save behaviour, and leaves the
 * edit fields to the caller.
 */
#include "registries/Registries.h"

#include "registries/FConvenios.h"
#include "registries/FCorpoClinico.h"
#include "registries/FFuncionarios.h"
#include "registries/FLocalEncaminhamento.h"
#include "registries/FSecao.h"
#include "registries/FTipoConsultas.h"

#include "platform/ui/FormManager.h"

namespace vitaro::registries {

void registraJanelas()
{
    auto& fm = ui::FormManager::instance();
    // One window per line: class name, factory (setting the window's global), opening.
    fm.registerForm(QStringLiteral("TFuncionarios"), [] { return ui::createKeptIn(Funcionarios); }, ui::Opening::NewModal);
    fm.registerForm(QStringLiteral("TConvenios"), [] { return Convenios = new TConvenios; }, ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TSecao"), [] { return ui::createKeptIn(Secao); }, ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TCorpoClinico"), [] { return ui::createKeptIn(CorpoClinico); }, ui::Opening::OneInstance);
    // NewModeless builds another window on each menu click; TTipoConsultas counts these windows so
    // that its shared dataset stays open while any of them is.
    fm.registerForm(QStringLiteral("TTipoConsultas"), [] { return ui::createKeptIn(TipoConsultas); }, ui::Opening::NewModeless);
    fm.registerForm(QStringLiteral("TLocalEncaminhamento"), [] { return ui::createKeptIn(LocalEncaminhamento); },
                    ui::Opening::OneInstance);
}

ui::RecordWindowDef listaDeNomes(const QString& objectName, const QString& caption, dataset::DataSource* source,
                                 const QString& nameField, const QString& nameTitle, int nameWidth)
{
    ui::RecordWindowDef d;
    d.objectName = objectName;
    d.caption = caption;
    d.source = source;
    d.nameField = nameField;
    // The name column uses the caller's field and width, for example SECAO at 300 or NOME at 420,
    // after a code column 70 wide.
    d.columns = {{"CODIGO", "CÓDIGO", 70}, {nameField, nameTitle, nameWidth}};
    d.listHeight = 220;
    d.fields = {{"DBEdit1", nameField, "Nome"}};
    d.buttonPrefix = "Dep";
    d.closeCaption = "&Fechar";
    return d;
}

ui::RecordWindowDef cadastroComPergunta(const QString& objectName, const QString& caption, dataset::DataSource* source)
{
    ui::RecordWindowDef d;
    d.objectName = objectName;
    d.caption = caption;
    d.source = source;
    // No edit fields are set here, so each caller adds its own after this call returns.
    d.columns = {{"CODIGO", "CÓDIGO", 70}, {"NOME", "NOME", 330}};
    d.buttonPrefix = "End";
    d.buttonCaptions = {"&Novo", "&Grava", "&Cancela", "&Exclui"};
    d.listDisabledWhileEditing = true;
    d.asksToSave = true;
    d.deleteOnlyOnYes = true;
    return d;
}

}  // namespace vitaro::registries
