// The "entered" rule (UserEntry.h) against every way the focus reaches a
// control, and the record window built from a definition over an in-memory
// dataset: its controls, the record buttons, the save question on entering
// the search area and on closing, and a save that fails keeping the window.

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/RecordButtons.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/SearchFrame.h"
#include "platform/ui/TestSupport.h"
#include "platform/ui/UserEntry.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

#include <stdexcept>

using namespace vitaro;
using namespace vitaro::ui;
using dataset::DataSet;
using dataset::FieldDef;
using dataset::FieldType;

namespace {

// The save question the window asks. Tests compare the shown texts against it.
const QString kSalvar = QStringLiteral("Deseja salvar as alterações ?");

// Builds a field definition member by member. A size of 0 is used for types that have no length.
FieldDef def(const QString& name, FieldType type, int size = 0)
{
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    return d;
}

// Finds the control by object name under w and types the text into it, as a user would.
void digita(QWidget* w, const char* name, const char* text)
{
    test::typeText(test::findControl(w, QString::fromUtf8(name)), QString::fromUtf8(text));
}

// Focus-in events, and the reasons they carry, only arrive in the active window, so each test
// activates its window first and fails if that does not happen.
void ativa(QWidget* w)
{
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

}  // namespace

// Each test gets a fresh dataset, TBTeste, holding code 3 ANA and code 7 PEDRO. It is positioned
// on the first record, and a data source is bound to it.
class TstRecordWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<DataSet> m_ds;
    // The window binds to this source. cleanup resets it before the dataset it points to.
    std::unique_ptr<dataset::DataSource> m_src;

    // The asks flag switches both the save question and the disabling of the list while a record
    // is being edited. The columns give the field, the title and the width. DBComboBox1 is placed
    // inside GroupBox2.
    RecordWindowDef definicao(bool asks)
    {
        RecordWindowDef d;
        d.objectName = QStringLiteral("Teste");
        d.caption = QStringLiteral("Cadastro de Teste");
        d.source = m_src.get();
        d.columns = {{QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO"), 70}, {QStringLiteral("NOME"), QStringLiteral("NOME"), 200}};
        d.groups = {{QStringLiteral("GroupBox2"), QStringLiteral("Endereço")}};
        d.fields = {{QStringLiteral("DBEdit1"), QStringLiteral("NOME"), QStringLiteral("Nome"), 0, 0, 2},
                    {QStringLiteral("DBComboBox1"), QStringLiteral("ESTADO"), QStringLiteral("Estado"), 0, 0, 1,
                     RecordField::StateList, QStringLiteral("GroupBox2")}};
        d.buttonPrefix = QStringLiteral("End");
        d.extraButtons = {{QStringLiteral("Endmail"), QStringLiteral("Envia E-&mail")}};
        d.listDisabledWhileEditing = asks;
        d.asksToSave = asks;
        d.reopenAfterInsert = false;  // an in-memory dataset reopens empty
        return d;
    }

private slots:
    void init()
    {
        m_ds = std::make_unique<DataSet>(nullptr, QStringLiteral("TBTeste"));
        m_ds->declareField(def(QStringLiteral("CODIGO"), FieldType::Integer));
        m_ds->declareField(def(QStringLiteral("NOME"), FieldType::String, 40));
        m_ds->declareField(def(QStringLiteral("ESTADO"), FieldType::FixedChar, 2));
        m_ds->createDataSet();
        // Two posted records give the search box something to find, both by code and by name.
        for (int i : {3, 7}) {
            m_ds->append();
            m_ds->fieldByName(QStringLiteral("CODIGO"))->setValue(i);
            m_ds->fieldByName(QStringLiteral("NOME"))->setValue(i == 3 ? QStringLiteral("ANA") : QStringLiteral("PEDRO"));
            m_ds->post();
        }
        m_ds->first();
        m_src = std::make_unique<dataset::DataSource>(m_ds.get());
    }

    void cleanup()
    {
        m_src.reset();
        m_ds.reset();
    }

    // ------------------------------------------------------------ entering

    void userEntersByClickOrKeyboardOnly_data()
    {
        // Each row gives how the focus reaches the control, the reason Qt reports for it, and
        // whether onUserEnters counts it. Only a click, Tab and Shift+Tab count.
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("motivo");
        QTest::addColumn<bool>("entrou");
        QTest::newRow("click") << "click" << int(Qt::MouseFocusReason) << true;
        QTest::newRow("Tab") << "tab" << int(Qt::TabFocusReason) << true;
        QTest::newRow("Shift+Tab") << "backtab" << int(Qt::BacktabFocusReason) << true;
        QTest::newRow("window activated again") << "activation" << int(Qt::ActiveWindowFocusReason) << false;
        QTest::newRow("a popup closing") << "popup" << int(Qt::PopupFocusReason) << false;
        QTest::newRow("the program placing the focus") << "program" << int(Qt::OtherFocusReason) << false;
        // A focused button disabled by its own click hands the focus on to
        // the next control as Tab does: the user pressed no Tab.
        QTest::newRow("a disabled control handing its focus on") << "handed on" << int(Qt::TabFocusReason) << false;
        QTest::newRow("a hidden control handing its focus on") << "hidden" << int(Qt::TabFocusReason) << false;
    }

    void userEntersByClickOrKeyboardOnly()
    {
        QFETCH(QString, como);
        QFETCH(int, motivo);
        QFETCH(bool, entrou);
        QWidget janela;
        auto* l = new QVBoxLayout(&janela);
        auto* antes = new QLineEdit(&janela);
        auto* botao = new QPushButton(QStringLiteral("Grava"), &janela);
        auto* area = new QLineEdit(&janela);
        auto* depois = new QLineEdit(&janela);
        // The order in the layout is also the tab order. Tab from the button reaches area, and
        // Shift+Tab from depois goes back to area.
        for (QWidget* c : {static_cast<QWidget*>(antes), static_cast<QWidget*>(botao), static_cast<QWidget*>(area),
                           static_cast<QWidget*>(depois)})
            l->addWidget(c);
        // Lets the button hold the focus set from code, so that Tab, disabling and hiding all
        // start from it.
        botao->setFocusPolicy(Qt::StrongFocus);
        int entradas = 0;
        Qt::FocusReason chegou = Qt::NoFocusReason;
        onUserEnters(area, [&] { ++entradas; });
        // Records the reason of the last FocusIn on area. This shows that the counted and the
        // uncounted rows can arrive with the same reason. Returning false lets the event reach the
        // control.
        struct Motivo : QObject {
            Qt::FocusReason& r;
            explicit Motivo(Qt::FocusReason& r) : r(r) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::FocusIn) r = static_cast<QFocusEvent*>(e)->reason();
                return false;
            }
        } filtro(chegou);
        area->installEventFilter(&filtro);
        janela.show();
        ativa(&janela);

        if (como == "click") {
            antes->setFocus(Qt::OtherFocusReason);
            QTest::mouseClick(area, Qt::LeftButton);
        } else if (como == "tab") {
            botao->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(botao, Qt::Key_Tab);
        } else if (como == "backtab") {
            depois->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(depois, Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (como == "activation") {
            area->setFocus(Qt::OtherFocusReason);
            entradas = 0;
            QWidget outra;
            outra.show();
            ativa(&outra);
            QVERIFY(!janela.isActiveWindow());
            ativa(&janela);
        } else if (como == "popup") {
            area->setFocus(Qt::OtherFocusReason);
            QMenu menu(&janela);
            menu.addAction(QStringLiteral("Copiar"));
            menu.popup(area->mapToGlobal(QPoint(4, 4)));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            menu.close();
        } else if (como == "program") {
            antes->setFocus(Qt::OtherFocusReason);
            area->setFocus(Qt::OtherFocusReason);
        } else if (como == "handed on") {
            botao->setFocus(Qt::OtherFocusReason);
            botao->setEnabled(false);
        } else {
            botao->setFocus(Qt::OtherFocusReason);
            botao->hide();
        }
        // Every path ends with area focused, so the rows differ only in the reason and the count.
        QVERIFY(area->hasFocus());
        QCOMPARE(int(chegou), motivo);
        QCOMPARE(entradas, entrou ? 1 : 0);
    }

    // An error escaping the handler is shown and the focus stays where the
    // user put it.
    void anErrorOnEnteringIsShown()
    {
        ScriptedMessages msgs;
        QWidget janela;
        auto* l = new QVBoxLayout(&janela);
        auto* antes = new QLineEdit(&janela);
        auto* area = new QLineEdit(&janela);
        l->addWidget(antes);
        l->addWidget(area);
        // The handler throws on a real click. The error text is shown through the scripted
        // messages instead of escaping.
        onUserEnters(area, [] { throw std::runtime_error("falhou"); });
        janela.show();
        ativa(&janela);
        antes->setFocus(Qt::OtherFocusReason);
        QTest::mouseClick(area, Qt::LeftButton);
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("falhou")});
        QVERIFY(area->hasFocus());
    }

    // ------------------------------------------------------------ the record window

    void theDefinitionBuildsTheWindow()
    {
        // A QPointer becomes null when the window deletes itself, which the end of the test relies
        // on.
        QPointer<RecordWindow> w = new RecordWindow(definicao(true));
        w->show();
        QCOMPARE(w->objectName(), QStringLiteral("Teste"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Cadastro de Teste"));
        QVERIFY(test::find<QRadioButton>(w, "RadioButton1")->isChecked());
        QCOMPARE(test::find<QRadioButton>(w, "RadioButton2")->text(), QStringLiteral("Nome"));
        // The window opens with the focus in the search box, Edit1.
        QCOMPARE(w->focusWidget(), test::findControl(w, "Edit1"));
        QCOMPARE(test::find<DBGrid>(w, "DBGrid1")->dataModel()->columns().size(), 2);
        QCOMPARE(test::find<DBComboBox>(w, "DBComboBox1")->parentWidget()->objectName(), QStringLiteral("GroupBox2"));
        QCOMPARE(w->captionOf(QStringLiteral("DBEdit1"))->text(), QStringLiteral("Nome"));
        QStringList enabled;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isEnabled()) enabled << b->objectName();
        enabled.sort();
        // While browsing, only the exit button, the prefixed Novo and Exclui buttons and the extra
        // Endmail button are enabled. EndGrava exists but stays disabled until a record is edited.
        QCOMPARE(enabled, (QStringList{"BitBtn1", "EndExclui", "EndNovo", "Endmail"}));

        // The search box finds by code and by name.
        digita(w, "Edit1", "7");
        QCOMPARE(m_ds->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("PEDRO"));
        digita(w, "Edit1", "an");
        QCOMPARE(m_ds->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 3);

        // Novo: editing look, focus on the first field; Grava: browsing.
        test::click(w, "EndNovo");
        QCOMPARE(w->focusWidget(), test::findControl(w, "DBEdit1"));
        digita(w, "DBEdit1", "JOANA");
        test::pick(w, "DBComboBox1", "SP");
        QVERIFY(!test::find<QPushButton>(w, "EndNovo")->isEnabled());
        QVERIFY(test::find<DBGrid>(w, "DBGrid1")->editingLook());
        test::click(w, "EndGrava");
        QVERIFY(test::find<QPushButton>(w, "EndNovo")->isEnabled());
        QVERIFY(!test::find<DBGrid>(w, "DBGrid1")->editingLook());
        // Three records: the two seeded ones plus JOANA.
        QCOMPARE(m_ds->recordCount(), 3);
        QCOMPARE(m_ds->fieldByName(QStringLiteral("ESTADO"))->asString(), QStringLiteral("SP"));

        // "&Sair" closes, closing the dataset.
        test::click(w, "BitBtn1");
        // The exit button closes the dataset. The window is deleted later, so deferred deletes are
        // flushed before checking that the QPointer is null.
        QVERIFY(!m_ds->isActive());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
    }

    // Each row gives how the pending edit is left, the answer queued, and the NOME value expected
    // at post time. An empty value means no post happened and postado kept its initial value.
    void pendingChangeOnEnteringTheSearchAreaOrClosing_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("click in the box, Yes") << "box" << int(MbYes) << "ANA MARIA";
        QTest::newRow("click on a radio, No") << "radio" << int(MbNo) << "";
        QTest::newRow("closing, Yes") << "close" << int(MbYes) << "ANA MARIA";
        QTest::newRow("closing, No") << "close" << int(MbNo) << "";
    }

    void pendingChangeOnEnteringTheSearchAreaOrClosing()
    {
        QFETCH(QString, como);
        QFETCH(int, resposta);
        QFETCH(QString, gravado);
        ScriptedMessages msgs;
        QString postado;
        // The hook reads the name at post time. It captures a local by reference, so it is cleared
        // before that local goes out of scope.
        m_ds->beforePost = [&postado](DataSet& d) { postado = d.fieldByName(QStringLiteral("NOME"))->asString(); };
        QPointer<RecordWindow> w = new RecordWindow(definicao(true));
        w->show();
        ativa(w);
        digita(w, "DBEdit1", "ANA MARIA");
        QVERIFY(m_ds->isEditing());
        msgs.answer(resposta);
        if (como == "close") {
            QVERIFY(w->close());
            QCOMPARE(msgs.texts(), QStringList{kSalvar});
            QVERIFY(!m_ds->isActive());
        } else {
            // A click in the search box or on a radio button counts as entering the search area,
            // which asks the question once. After the answer the dataset is no longer editing, and
            // the grid is enabled again.
            QTest::mouseClick(test::findControl(w, como == "box" ? "Edit1" : "RadioButton2"), Qt::LeftButton);
            QCOMPARE(msgs.texts(), QStringList{kSalvar});
            QVERIFY(!m_ds->isEditing());
            QVERIFY(test::find<DBGrid>(w, "DBGrid1")->isEnabled());
            // This branch does not close the window, so it is deleted here.
            delete w.data();
        }
        QCOMPARE(postado, gravado);
        QCOMPARE(msgs.shown().first().kind, MsgKind::Confirmation);
        m_ds->beforePost = nullptr;
    }

    // A save that fails is shown; the window stays open with the change
    // still there to be mended.
    void aSaveThatFailsKeepsTheWindow()
    {
        ScriptedMessages msgs;
        // Every post throws, so answering Yes cannot save.
        m_ds->beforePost = [](DataSet&) { throw std::runtime_error("recusado"); };
        QPointer<RecordWindow> w = new RecordWindow(definicao(true));
        w->show();
        ativa(w);
        digita(w, "DBEdit1", "ANA MARIA");
        msgs.answer(MbYes);
        // close returns false. The question is followed by the error text, and the edited value
        // stays in the record.
        QVERIFY(!w->close());
        QCOMPARE(msgs.texts(), (QStringList{kSalvar, QStringLiteral("recusado")}));
        QVERIFY(w->isVisible());
        QVERIFY(m_ds->isEditing());
        QCOMPARE(m_ds->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("ANA MARIA"));
        m_ds->beforePost = nullptr;
        delete w.data();
    }

    // Without the question, closing drops the change and asks nothing;
    // entering the search area asks nothing either.
    void withoutTheQuestionNothingIsAsked()
    {
        ScriptedMessages msgs;
        // With asks false the list is not disabled while editing, and no question is asked
        // anywhere.
        QPointer<RecordWindow> w = new RecordWindow(definicao(false));
        w->show();
        ativa(w);
        digita(w, "DBEdit1", "ANA MARIA");
        QVERIFY(!test::find<DBGrid>(w, "DBGrid1")->editingLook());  // the list stays enabled
        // Entering the search area leaves the edit pending instead of asking about it.
        QTest::mouseClick(test::findControl(w, "Edit1"), Qt::LeftButton);
        QVERIFY(m_ds->isEditing());
        // Closing drops the change and closes the dataset without asking anything.
        QVERIFY(w->close());
        QVERIFY(!m_ds->isActive());
        QCOMPARE(msgs.texts(), QStringList());
    }
};

VITARO_UI_TEST_MAIN(TstRecordWindow)
#include "tst_recordwindow.moc"
