// Pieces every window shares: the rights of the logged-in user, read by the
// rule of where they act, and the shared lookup lists with their window
// datasets, against a real database.

#include "tests/core/CoreFixture.h"
#include "core/DadosJanela.h"
#include "core/Direitos.h"

using namespace vitaro;
using dataset::DataSet;
using dataset::FieldType;

// Tests two helpers every window shares. direitos::menuNegado and direitos::concedido read a
// one-character right flag from an in-memory user dataset built by usuario. DadosJanela::lista
// builds a named dataset, parented to the window object, for each shared lookup list. Each list is
// filled through the fixture's SQL and read back to check that names come out in Portuguese order.
class TstWindowPieces : public QObject {
    Q_OBJECT

    // A user record whose EXAMES flag holds `flag` (null: NULL).
    static std::unique_ptr<DataSet> usuario(const QVariant& flag, bool withRow = true)
    {
        // Only CODIGO and a one-character EXAMES are declared, so EXAMES is the only right the
        // record has. withRow false leaves the dataset with no rows.
        auto ds = std::make_unique<DataSet>();
        ds->declareField({QStringLiteral("CODIGO"), FieldType::Integer});
        ds->declareField({QStringLiteral("EXAMES"), FieldType::FixedChar, 1});
        ds->createDataSet();
        if (withRow) {
            ds->append();
            ds->fieldByName(QStringLiteral("CODIGO"))->setValue(1);
            // A null flag is never set, so the field stays NULL instead of holding an empty
            // string.
            if (!flag.isNull()) ds->fieldByName(QStringLiteral("EXAMES"))->setValue(flag);
            ds->post();
        }
        return ds;
    }

private slots:
    // The main window denies only on an exact "N"; a window's guarded
    // buttons allow only on an exact "Y".
    void rights_data()
    {
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<bool>("withRow");
        QTest::addColumn<bool>("menuDenied");
        QTest::addColumn<bool>("granted");
        // Only "Y" grants and only "N" denies at the menu. NULL, empty, lower case and "S" do
        // neither, and neither does a dataset with no rows.
        QTest::newRow("Y") << QVariant(QStringLiteral("Y")) << true << false << true;
        QTest::newRow("N") << QVariant(QStringLiteral("N")) << true << true << false;
        QTest::newRow("NULL") << QVariant() << true << false << false;
        QTest::newRow("empty") << QVariant(QString()) << true << false << false;
        QTest::newRow("lower y") << QVariant(QStringLiteral("y")) << true << false << false;
        QTest::newRow("lower n") << QVariant(QStringLiteral("n")) << true << false << false;
        QTest::newRow("S") << QVariant(QStringLiteral("S")) << true << false << false;
        QTest::newRow("no user record") << QVariant(QStringLiteral("N")) << false << false << false;
    }
    void rights()
    {
        QFETCH(QVariant, flag);
        QFETCH(bool, withRow);
        auto user = usuario(flag, withRow);
        QTEST(core::direitos::menuNegado(QStringLiteral("EXAMES"), user.get()), "menuDenied");
        QTEST(core::direitos::concedido(QStringLiteral("EXAMES"), user.get()), "granted");
        // A flag the record does not have neither denies nor grants.
        QVERIFY(!core::direitos::menuNegado(QStringLiteral("ODONTO"), user.get()));
        QVERIFY(!core::direitos::concedido(QStringLiteral("ODONTO"), user.get()));
    }

    // Every shared list runs on the database and lists names in Portuguese
    // order (case and accents make no difference).
    void lookupLists_data()
    {
        QTest::addColumn<int>("lista");
        QTest::addColumn<QString>("insert");  // ?1 code, ?2 name
        QTest::addColumn<QString>("nameColumn");
        QTest::newRow("clinicians") << int(core::Lista::CorpoClinico)
                                    << "INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (?, ?)" << "NOME";
        QTest::newRow("types") << int(core::Lista::TiposConsulta)
                               << "INSERT INTO TIPOSDECONSULTAS (CODIGO, NOME) VALUES (?, ?)" << "NOME";
        QTest::newRow("places") << int(core::Lista::LocaisEncaminhamento)
                                << "INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME) VALUES (?, ?)" << "NOME";
        QTest::newRow("agreements") << int(core::Lista::Convenios)
                                    << "INSERT INTO CONVENIOS (CODIGO, NOME) VALUES (?, ?)" << "NOME";
        QTest::newRow("services") << int(core::Lista::Servicos)
                                  << "INSERT INTO EXAMECONSULTACONVENIOS (ESTABELECIMENTO, EXAMECONSULTA, DESCRICAO) "
                                     "VALUES (7, ?, ?)"
                                  << "DESCRICAO";
        QTest::newRow("medicines") << int(core::Lista::Medicamentos)
                                   << "INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (?, ?)" << "NOME";
        QTest::newRow("sites") << int(core::Lista::Unidades) << "INSERT INTO PADRAO (CODIGO, NOME) VALUES (?, ?)"
                               << "NOME";
    }
    void lookupLists()
    {
        QFETCH(int, lista);
        QFETCH(QString, insert);
        QFETCH(QString, nameColumn);
        test::CoreFixture fx;
        QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
        // Inserted out of order, with mixed case and accents. Plain code-point order would put
        // "álvaro" last, so the expected order shows a case- and accent-insensitive sort.
        const QStringList names = {QStringLiteral("Zélia"), QStringLiteral("álvaro"), QStringLiteral("BRUNO"),
                                   QStringLiteral("Ana")};
        // Codes run from 1 to 4 in insertion order; for services the code goes into EXAMECONSULTA.
        for (int i = 0; i < names.size(); ++i) fx.exec(insert, {i + 1, names[i]});
        if (lista == int(core::Lista::Servicos)) {
            // A row of establishment 8, which the ESTABELECIMENTO parameter, set to 7 below, must
            // keep out of the list.
            fx.exec(QStringLiteral("INSERT INTO EXAMECONSULTACONVENIOS (ESTABELECIMENTO, EXAMECONSULTA, DESCRICAO) "
                                   "VALUES (8, 99, 'Outro convênio')"));
        }

        QObject janela;
        core::DadosJanela dados(&janela);
        DataSet* ds = dados.lista(QStringLiteral("ZLista"), core::Lista(lista));
        QCOMPARE(ds->objectName(), QStringLiteral("ZLista"));
        // Parented to janela, so the dataset is deleted with janela when the test ends.
        QCOMPARE(ds->parent(), &janela);
        if (lista == int(core::Lista::Servicos)) ds->params().byName(QStringLiteral("ESTABELECIMENTO")).setValue(7);
        ds->open();
        QStringList got;
        for (ds->first(); !ds->eof(); ds->next()) got << ds->fieldByName(nameColumn)->asString();
        QCOMPARE(got, (QStringList{"álvaro", "Ana", "BRUNO", "Zélia"}));
    }
};

QTEST_MAIN(TstWindowPieces)
#include "tst_windowpieces.moc"
