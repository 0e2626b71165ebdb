#pragma once
// What the surveillance tests share: a column of a list as text, a window
// opened as the menu opens it, the site row of the workstation with its
// town, the main window logged in, and the texts of a laid-out document.

#include "tests/core/Impressos.h"
#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "platform/dataset/DataSet.h"
#include "core/F_Menu.h"
#include "platform/ui/Pages.h"
#include "platform/ui/TestSupport.h"

#include <QApplication>
#include <QProcess>

namespace vitaro::test::visa {

// The display texts of a column of the list, in its order.
inline QStringList coluna(dataset::DataSet* ds, const char* campo)
{
    QStringList out;
    if (!ds->isActive()) return out;
    const int f = ds->fieldByName(QString::fromLatin1(campo))->index();
    for (int i = 0; i < ds->recordCount(); ++i) out << ds->displayTextAt(i, f);
    return out;
}

// Opened through ChamaFormulario, active as the user's window.
template <class T>
T* abre(const QString& classe)
{
    auto* w = qobject_cast<T*>(ui::ChamaFormulario(classe));
    if (w) {
        w->activateWindow();
        QApplication::setActiveWindow(w);
    }
    return w;
}

// The site row 1, in the town given, written and made current in the
// workstation's data module (the documents' town hall and date line).
inline void unidade(CoreFixture& fx, const QString& cidade)
{
    fx.addSite(1, QStringLiteral("Posto Central"));
    fx.exec(QStringLiteral("UPDATE PADRAO SET CIDADE = ? WHERE CODIGO = 1"), {cidade});
}
inline bool unidadeAtual()
{
    dataset::DataSet* padrao = data::Datacliente->TBPadrao;
    padrao->open();
    return padrao->locate(QStringLiteral("CODIGO"), 1);
}

// The main window, shown for a user with every right.
inline core::TF_Menu* menu(CoreFixture& fx)
{
    fx.writeIni(test::Estacao::iniDaUnidade());
    fx.addUser(1, QStringLiteral("ANA"), QStringLiteral("x"), {}, {"Y", "Y", "Y", "Y", "Y"});
    data::Datacliente->TBFuncionarios->open();
    return test::menuPrincipal();
}

// The text of an element over all pages, its lines joined by blanks.
inline QString textoDe(const report::Document& doc, const QString& element)
{
    return textsOf(doc, element).join(QLatin1Char(' '));
}

// Every text item of the document, in printing order.
inline QStringList textos(const report::Document& doc)
{
    QStringList out;
    for (const report::Page& p : doc.pages)
        for (const report::PageItem& it : p.items)
            if (it.kind == report::ItemKind::Text) out << it.text;
    return out;
}

}  // namespace vitaro::test::visa
