/*
 * Tests drive the animal editing screen through its widgets and public slots, checking what each
 * step leaves in its in-memory list, its grid colours, its prompts and the database. The fixture
 * extends RebanhoAlteracao, whose helpers (nro, texto, animal, animalGravado, linhasDeAlteracao)
 * build and read the herd. Every test must first pick the producer x farm pair through "Novo!" and
 * the chooser, since the range group and the farm's list QryNumeros stay disabled or closed until
 * then. Animals are then gathered into MemTableAnimais by ranges, by double clicks on the farm's
 * list or from a spreadsheet. Ticked new values are applied to rows, and Salvar asks for a reason
 * and a confirmation before writing.
 */
#include "CaminhosTeste.h"
#include "AlteracaoTeste.h"
#include "EscolhaTeste.h"
#include "GradeAnimaisTeste.h"
#include "Controles.h"
#include "core/RotinasSisbov.h"
#include "core/SpreadsheetReader.h"
#include "core/SpreadsheetWriter.h"
#include "registers/TelasAnimais.h"
#include "registers/animals/Tfrm_AnimaisEditar.h"
#include "registers/choosers/Tfrm_ConsultaERASxProdutor.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/TwoColumnComboBox.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using TelasAnimais::kVermelho;

// Producer 1 on farm 10 has six living animals (1 to 6; the 5th a female bought, the 6th re-identified),
// a dead one (7) and one of another management prefix that shares the management number of animal 1 (8);
// producer 2's farm 11 has animal 9.
class AnimaisEditar : public RebanhoAlteracao {
protected:
    // Its row, inserted in SetUp, carries manejo '200001', so number ranges and management ranges
    // give different answers for it and animal 1.
    static qint64 mesmoManejo() { return sisbovCompleto(10500001200001LL); }

    void SetUp() override
    {
        RebanhoAlteracao::SetUp();
        // The extra arguments of animal() give the variations the class comment describes: animal
        // 5's sex and entry, animal 6's entry, animal 7's status, and animal 9's farm 11 and
        // producer 2.
        for (int i = 1; i <= 4; ++i)
            animal(i);
        animal(5, QString("Fêmea"), 2);
        animal(6, "Macho", 3);
        animal(7, "Macho", 1, 3);
        animal(9, "Macho", 1, 1, 11, 2);
        // Inserted by hand because its number does not come from nro(); every other column matches
        // a living male on farm 10 of producer 1.
        c.execute("insert into animais (nro_sisbov, manejo, cod_propriedade, cod_proprietario, data_nasc, "
                  "data_identificacao, raca, sexo, status, id_tipo_entrada) values (:n, '200001', 10, 1, '2023-02-01', "
                  "'2023-06-01', 'AN', 'Macho', 1, 1)",
                  {{"n", mesmoManejo()}});
    }

    // "Novo!" and the producer x farm chooser, choosing the given pair.
    void escolherPar(Tfrm_AnimaisEditar& f, int propriedade, int proprietario)
    {
        // The chooser's answer is queued before btnNovoClick opens it. The FormScript goes out of
        // scope when the helper returns, so the chooser has to open during the call.
        FormScript forms;
        forms.then(escolherProdutorPropriedade(propriedade, proprietario));
        f.btnNovoClick();
    }

    // The texts are set directly, with no key events, so the box's own checks on leaving it do not
    // run; ProcessarFaixa alone validates, orders and applies the range.
    void faixa(Tfrm_AnimaisEditar& f, const QString& inicial, const QString& final_, Tfrm_AnimaisEditar::Modo modo)
    {
        f.edtSisbovInicial->setText(inicial);
        f.edtSisbovFinal->setText(final_);
        f.ProcessarFaixa(modo);
    }

    // The screen shown with producer 1 on farm 10 chosen and animals 1 to 6 gathered.
    void listaCarregada(Tfrm_AnimaisEditar& f)
    {
        // An ASSERT in a void helper only leaves the helper, so a caller keeps running after a
        // failed load and reports its own failures as well.
        f.show();
        escolherPar(f, 10, 1);
        faixa(f, texto(nro(1)), texto(nro(6)), Tfrm_AnimaisEditar::Modo::Adicionar);
        ASSERT_EQ(f.MemTableAnimais->recordCount(), 6);
    }

    static QStringList listados(Tfrm_AnimaisEditar& f)
    {
        QStringList out;
        // The column index is looked up once, and rows are read by position. Filtering or moving
        // the cursor therefore does not change what is listed.
        const int c = f.MemTableAnimais->fieldByName("NRO_SISBOV").index();
        for (int r = 0; r < f.MemTableAnimais->recordCount(); ++r)
            out << f.MemTableAnimais->valueAt(r, c).toString();
        return out;
    }
    static QVariant valor(Tfrm_AnimaisEditar& f, qint64 numero, const char* campo)
    {
        // find gives -1 for a number that is not listed, and valor then returns an invalid
        // QVariant, so an expectation fails instead of reading a wrong row.
        const int r = f.MemTableAnimais->find("NRO_SISBOV", {qlonglong(numero)});
        return r < 0 ? QVariant() : f.MemTableAnimais->valueAt(r, f.MemTableAnimais->fieldByName(campo).index());
    }
    static QColor corDoTexto(Tfrm_AnimaisEditar& f, qint64 numero, const char* campo)
    {
        auto* m = f.GridAnimais->datasetModel();
        const int r = f.MemTableAnimais->find("NRO_SISBOV", {qlonglong(numero)});
        return m->data(m->index(r, m->columnOfField(campo)), Qt::ForegroundRole).value<QColor>();
    }
};

TEST_F(AnimaisEditar, MainRoadThroughTheWidgets)
{
    Tfrm_AnimaisEditar f;
    f.show();
    f.activateWindow();
    // The window is made active before any key is typed into it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(f.windowTitle(), "Editar Animais");
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_FALSE(f.grpFaixaDadosPrincipais->isEnabled());
    {
        FormScript forms;
        forms.then([&](QDialog* d) {
            // Inside the chooser, the pair farm 10 and producer 1 is located and selected as a
            // user would select it.
            ASSERT_TRUE(DM->QryConsulta->locate("COD_PROPRIEDADE;COD_PROPRIETARIO", {10, 1}));
            qobject_cast<PadraoConsulta*>(d)->btnSelecionarClick();
        });
        clicar(controle<QPushButton>(&f, "btnNovo"));
    }
    EXPECT_EQ(f.edtProprietario->text(), "ANA");
    EXPECT_EQ(f.edtPropriedade->text(), "BOA VISTA");
    EXPECT_TRUE(f.grpFaixaDadosPrincipais->isEnabled());
    // Seven rows: animals 1 to 6 and the one sharing animal 1's management number. Animal 7 is
    // dead and animal 9 belongs to farm 11.
    EXPECT_EQ(f.QryNumeros->recordCount(), 7) << "the farm's living animals, the dead one left out";

    // The birth date of the animals 2 to 4, by their range.
    digitar(controlePorNome<QLineEdit>(&f, "Sisbov/Manejo Inicial"), texto(nro(2)));
    digitar(controlePorNome<QLineEdit>(&f, "Sisbov/Manejo Final"), texto(nro(4)));
    clicar(controle<QPushButton>(&f, "btnAdicionar"));
    EXPECT_EQ(listados(f), (QStringList{texto(nro(2)), texto(nro(3)), texto(nro(4))}));
    EXPECT_TRUE(f.grpAnimaisEdicao->isEnabled());
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    // One more, picked from the farm's list.
    ASSERT_TRUE(f.QryNumeros->locate("NRO_SISBOV", qlonglong(nro(5))));
    // A double click on the farm's list adds the row under its cursor, here animal 5, which brings
    // the list to four.
    duploCliqueLinha(f.GridNumeros, f.QryNumeros->row());
    EXPECT_EQ(f.MemTableAnimais->recordCount(), 4);

    clicar(controle<QCheckBox>(&f, "chkNascimento"));
    f.edtNNascimento->setDate(QDate(2022, 12, 25));
    // The change is limited to management numbers 200002 to 200004, so of the four listed animals
    // only 2, 3 and 4 get the new birth date.
    digitar(controlePorNome<QLineEdit>(&f, "Manejo Inicial"), "200002");
    QLineEdit* manejoFinal = controlePorNome<QLineEdit>(&f, "Manejo Final");
    // The final box is emptied first so that the typed text is its only content.
    manejoFinal->clear();
    digitar(manejoFinal, "200004");
    clicar(controle<QPushButton>(&f, "btnAplicar"));
    EXPECT_EQ(valor(f, nro(3), "N_NASCIMENTO").toDate(), QDate(2022, 12, 25));
    EXPECT_EQ(valor(f, nro(5), "N_NASCIMENTO").toDate(), QDate(2023, 1, 10)) << "outside the management range";
    // A changed row is marked twice: the changed cell and the row's number are both red.
    EXPECT_EQ(corDoTexto(f, nro(3), "N_NASCIMENTO"), kVermelho);
    EXPECT_EQ(corDoTexto(f, nro(3), "NRO_SISBOV"), kVermelho);
    EXPECT_FALSE(corDoTexto(f, nro(5), "NRO_SISBOV").isValid());

    escolherNaLista(controlePorNome<QComboBox>(&f, "Motivo"), "Plan");
    EXPECT_EQ(f.Box_Motivo->currentText(), "Planilhas preenchidas erroneamente");
    PromptScript prompts;
    // Three rows are apt because animal 5 was outside the management range and has no change.
    prompts.answer(Prompt::Yes, QString("Há 3 Registro(s) apto(s) para edição, deseja continuar?"));
    prompts.answer(Prompt::Ok, QString("Animais Salvos com Sucesso!\r\n\r\nNº da Coleta de Alteração = "));
    clicar(controle<QPushButton>(&f, "btnSalvar"));
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
    const int id = c.scalar("select id_alteracao from alteracoes").toInt();
    const int coleta = c.scalar("select id_coleta from coleta").toInt();
    // The success text names the ids of both the change's collection and its batch, read back from
    // the coleta and alteracoes tables.
    EXPECT_EQ(prompts.shown().back().text,
              QString("Animais Salvos com Sucesso!\r\n\r\nNº da Coleta de Alteração = %1\r\n\r\n"
                                "Nº do Lote de Alteração de Animais = %2")
                  .arg(coleta)
                  .arg(id));
    // animalGravado returns birth date, identification date, breed code, sex and a last column.
    // Only the birth date moves for animals 2 to 4.
    for (int i : {2, 3, 4})
        EXPECT_EQ(animalGravado(i), "25/12/2022 01/06/2023 NE Macho 1") << i;
    EXPECT_EQ(animalGravado(5), QString("10/01/2023 01/06/2023 NE Fêmea 2"));
    EXPECT_EQ(c.scalar("select motivo from alteracoes").toString(), "Planilhas preenchidas erroneamente");
    // Back to idle; the reason stays chosen for the next batch.
    EXPECT_TRUE(f.MemTableAnimais->isEmpty());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_TRUE(f.edtProprietario->text().isEmpty());
    EXPECT_FALSE(f.QryNumeros->active());
    EXPECT_EQ(f.Box_Motivo->currentText(), "Planilhas preenchidas erroneamente");
}

TEST_F(AnimaisEditar, GatheringByRangesOfNumbersAndOfManagementNumbers)
{
    Tfrm_AnimaisEditar f;
    f.show();
    escolherPar(f, 10, 1);
    using M = Tfrm_AnimaisEditar::Modo;
    // A range as wide as the registry's numbering takes only what the farm has: nothing is walked number by number.
    faixa(f, texto(sisbovCompleto(10500000000000LL)), texto(sisbovCompleto(10599999999999LL)), M::Adicionar);
    EXPECT_EQ(listados(f).size(), 7);
    EXPECT_FALSE(listados(f).contains(texto(nro(7)))) << "dead";
    EXPECT_FALSE(listados(f).contains(texto(nro(9)))) << "another producer's farm";
    // Removing 1 to 6 by number leaves only the shared management animal, whose number is outside
    // that range.
    faixa(f, texto(nro(1)), texto(nro(6)), M::Remover);
    EXPECT_EQ(listados(f), QStringList{texto(mesmoManejo())});
    faixa(f, texto(mesmoManejo()), texto(mesmoManejo()), M::Remover);
    EXPECT_TRUE(listados(f).isEmpty());
    // Once the list is empty, the edit panel and Salvar are disabled again, as before anything was
    // gathered.
    EXPECT_FALSE(f.grpAnimaisEdicao->isEnabled()) << "an empty list closes the edit panel";
    EXPECT_FALSE(f.btnSalvar->isEnabled());

    // Management numbers, in reverse: the first animal in number order of each.
    faixa(f, "200003", "200001", M::Adicionar);
    EXPECT_EQ(f.edtSisbovInicial->text(), "200001");
    EXPECT_EQ(listados(f), (QStringList{texto(nro(1)), texto(nro(2)), texto(nro(3))}));
    // 200001 and 200002 are already listed, so the count stays 3.
    faixa(f, "200001", "200002", M::Adicionar);
    EXPECT_EQ(listados(f).size(), 3) << "an animal is listed once";
    faixa(f, "200002", "200002", M::Remover);
    EXPECT_EQ(listados(f), (QStringList{texto(nro(1)), texto(nro(3))}));
    // Removing a range that matches no listed row leaves the list as it is.
    faixa(f, "999990", "999999", M::Remover);
    EXPECT_EQ(listados(f).size(), 2) << "a range of numbers not listed changes nothing";

    // Reversed whole numbers are put in order; ends that mean no range are explained.
    faixa(f, texto(nro(5)), texto(nro(4)), M::Adicionar);
    EXPECT_EQ(f.edtSisbovInicial->text(), texto(nro(4)));
    EXPECT_EQ(listados(f).size(), 4);
    struct Case {
        QString inicial, final_;
        const char* mensagem;
    };
    // The last digit is raised by one modulo 10, so a final 3 becomes 4 and a final 9 becomes 0.
    // The check digit no longer fits.
    const QString semDigito = texto(nro(6)).left(14) + QString::number((texto(nro(6)).right(1).toInt() + 1) % 10);
    // The cases are: ends of different lengths (15 against 6 digits), ends of 5 digits, and a full
    // number whose check digit is wrong. Each is refused with its message and adds nothing.
    const Case cases[] = {
        {texto(nro(1)), "200006", "números Sisbov completos (15 dígitos) ou manejos (6 dígitos)"},
        {"20000", "20001", "números Sisbov completos (15 dígitos) ou manejos (6 dígitos)"},
        {texto(nro(1)), semDigito, "Nº Sisbov Incorreto!"},
    };
    for (const Case& k : cases) {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, QString::fromUtf8(k.mensagem));
        faixa(f, k.inicial, k.final_, M::Adicionar);
        prompts.expectAllUsed(k.mensagem);
        EXPECT_EQ(listados(f).size(), 4);
    }

    // One row out, and the list picked from one by one.
    ASSERT_TRUE(f.MemTableAnimais->locate("NRO_SISBOV", qlonglong(nro(3))));
    // btnRemoverClick removes the row under MemTableAnimais's cursor, which the locate just placed
    // on animal 3.
    f.btnRemoverClick();
    EXPECT_FALSE(listados(f).contains(texto(nro(3))));
    ASSERT_TRUE(f.QryNumeros->locate("NRO_SISBOV", qlonglong(nro(3))));
    f.GridNumerosDblClick();
    // The second double click on the same row adds nothing, since an animal is listed once.
    f.GridNumerosDblClick();
    EXPECT_EQ(listados(f).count(texto(nro(3))), 1);
}

TEST_F(AnimaisEditar, ValuesAppliedToARowAndTheRowsStartedFromTheStoredData)
{
    Tfrm_AnimaisEditar f;
    listaCarregada(f);
    // The stored data, old and new alike: an entry type the change does not offer shows empty.
    EXPECT_EQ(valor(f, nro(5), "SEXO").toString(), "F");
    EXPECT_EQ(valor(f, nro(5), "Entrada").toString(), "COMPRA");
    EXPECT_EQ(valor(f, nro(6), "Entrada").toString(), "");
    EXPECT_EQ(valor(f, nro(1), "RACA_DESCRICAO").toString(), "Nelore");
    EXPECT_EQ(f.contarAlteradas(), 0);

    struct Case {
        QCheckBox* marca;
        const char* campo;
        QVariant esperado;
    };
    // All the new values are set once, before the loop. Each case then ticks only its own box, so
    // one double click applies one value.
    f.edtNIdentificacao->setDate(QDate(2023, 7, 1));
    f.edtNNascimento->setDate(QDate(2022, 10, 5));
    f.BoxNSexo->setCurrentIndex(1);
    ASSERT_TRUE(f.BoxNRaca->setCode("GI"));
    f.BoxTipoEntrada->setCurrentText("NASCIMENTO");
    const Case cases[] = {
        {f.chkNascimento, "N_NASCIMENTO", QDate(2022, 10, 5)},
        {f.chkIdentificacao, "N_IDENTIFICACAO", QDate(2023, 7, 1)},
        {f.chkSexo, "N_SEXO", "F"},
        {f.chkRaca, "N_RACA_DESCRICAO", "Gir"},
        {f.chkEntrada, "N_Entrada", "NASCIMENTO"},   // animal 5 was bought
    };
    // Case i applies to animal i: 1 gets birth, 2 identification, 3 sex, 4 breed and 5 entry.
    // contarAlteradas grows by exactly one each time.
    int i = 1;
    for (const Case& k : cases) {
        for (const Case& outro : cases)
            outro.marca->setChecked(&outro == &k);
        ASSERT_TRUE(f.MemTableAnimais->locate("NRO_SISBOV", qlonglong(nro(i))));
        f.GridAnimaisDblClick();
        EXPECT_EQ(valor(f, nro(i), k.campo), k.esperado) << k.campo;
        EXPECT_EQ(corDoTexto(f, nro(i), k.campo), kVermelho) << k.campo;
        EXPECT_EQ(f.contarAlteradas(), i) << "only the ticked value changes: " << k.campo;
        ++i;
    }
    // Choosing the breed "Gir" by code GI also fills N_RACA, so code and name stay paired.
    EXPECT_EQ(valor(f, nro(4), "N_RACA").toString(), "GI");
    // Nothing ticked: a double-click changes nothing.
    for (const Case& k : cases)
        k.marca->setChecked(false);
    // With every box cleared, a double click on animal 6 leaves the count at 5.
    ASSERT_TRUE(f.MemTableAnimais->locate("NRO_SISBOV", qlonglong(nro(6))));
    f.GridAnimaisDblClick();
    EXPECT_EQ(f.contarAlteradas(), 5);
}

// A double click applies the ticked values once wherever it lands on the row: on an old value, which cannot be
// typed over, or on a new one, which can.
TEST_F(AnimaisEditar, ADoubleClickOnAnyCellOfARowAppliesTheTickedValuesOnce)
{
    Tfrm_AnimaisEditar f;
    listaCarregada(f);
    f.chkSexo->setChecked(true);
    f.BoxNSexo->setCurrentIndex(1);
    // Each entry names a number, the column where the double click lands and whether that column
    // can be typed in. The last lambda checks each animal's new sex afterwards.
    conferirDuplosCliques(
        f.GridAnimais, f.MemTableAnimais, nro(6), [&] { f.GridAnimaisDblClick(); },
        {{nro(1), "NRO_SISBOV", false}, {nro(2), "SEXO", false}, {nro(3), "N_NASCIMENTO", true},
         {nro(4), "N_SEXO", true}},
        [&](qint64 numero) { EXPECT_EQ(valor(f, numero, "N_SEXO").toString(), "F"); });
    EXPECT_EQ(f.contarAlteradas(), 5);
}

TEST_F(AnimaisEditar, ValuesTypedInTheGridThatAnAnimalCannotTakeGoBack)
{
    Tfrm_AnimaisEditar f;
    listaCarregada(f);
    struct Case {
        const char* campo;
        const char* digitado;
        const char* campoVisto;
        const char* visto;
    };
    // Accepted values stay. A breed code fills its name, and an unknown sex, breed or entry falls
    // back.
    const Case cases[] = {
        {"N_SEXO", "F", "N_SEXO", "F"},
        {"N_SEXO", "X", "N_SEXO", "M"},
        {"N_RACA", "AN", "N_RACA_DESCRICAO", "Aberdeen Angus"},
        {"N_RACA", "ZZ", "N_RACA_DESCRICAO", "Nelore"},
        {"N_RACA", "5", "N_RACA", "NE"},
        {"N_Entrada", "COMPRA", "N_Entrada", "COMPRA"},
        {"N_Entrada", "DOACAO", "N_Entrada", "NASCIMENTO"},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(f.MemTableAnimais->locate("NRO_SISBOV", qlonglong(nro(1))));
        f.MemTableAnimais->edit();
        // Back to the stored values first.
        for (const char* n : {"N_SEXO", "N_RACA", "N_RACA_DESCRICAO", "N_Entrada"})
            f.MemTableAnimais->setValue(n, f.MemTableAnimais->value(QString(n).mid(2)));
        // The entry is set to NASCIMENTO and posted before the typed value. DOACAO, which is not
        // offered, then falls back to this posted value and not to an empty one.
        f.MemTableAnimais->setValue("N_Entrada", "NASCIMENTO");
        f.MemTableAnimais->post();
        f.MemTableAnimais->edit();
        f.MemTableAnimais->setValue(k.campo, k.digitado);
        f.MemTableAnimais->post();
        EXPECT_EQ(valor(f, nro(1), k.campoVisto).toString(), k.visto) << k.campo << " " << k.digitado;
    }
    // Rows never come from the grid.
    const int antes = f.MemTableAnimais->recordCount();
    // A Down key on the last row would append a row in an ordinary data grid. Here the count must
    // stay the same.
    f.MemTableAnimais->last();
    QTest::keyClick(f.GridAnimais, Qt::Key_Down);
    EXPECT_EQ(f.MemTableAnimais->recordCount(), antes);
}

TEST_F(AnimaisEditar, SaveAsksForAReasonAndNamesTheAnimalsThatCannotBeChanged)
{
    // Animal 4 was stored without birth date: its change row would have no old value.
    c.execute("update animais set data_nasc = null where nro_sisbov = :n", {{"n", nro(4)}});
    Tfrm_AnimaisEditar f;
    listaCarregada(f);
    {
        // The reason comes first, even with nothing changed.
        PromptScript prompts;
        // The reason is checked before anything else, so this message comes with nothing changed
        // in the list.
        prompts.answer(Prompt::Ok, "Informe um motivo!");
        f.btnSalvarClick();
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Plain);
        EXPECT_EQ(prompts.shown()[0].title, "Telva");
    }
    f.Box_Motivo->setCurrentIndex(1);
    {
        PromptScript prompts;
        // With a reason chosen, the next check finds no changed rows and shows a warning.
        prompts.answer(Prompt::Ok, QString("Não há registros aptos salvar a edição"));
        f.btnSalvarClick();
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Warning);
    }
    f.chkSexo->setChecked(true);
    f.BoxNSexo->setCurrentIndex(1);
    // Animal 1 can be saved. Animal 4 has no stored birth date, so its change row would lack an
    // old value.
    for (int i : {1, 4}) {
        ASSERT_TRUE(f.MemTableAnimais->locate("NRO_SISBOV", qlonglong(nro(i))));
        f.GridAnimaisDblClick();
    }
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, QString("Há 2 Registro(s)"));
        prompts.answer(Prompt::Ok, QString("Nenhuma alteração foi salva"));
        f.btnSalvarClick();
        prompts.expectAllUsed();
        const QString m = prompts.shown().back().text;
        // Only animal 4 is named with its fault. Animal 1 is not named, yet it is not written
        // either, because one bad row stops the whole batch.
        EXPECT_TRUE(m.contains(texto(nro(4)) + ": o cadastro do animal não tem data de nascimento")) << m.toStdString();
        EXPECT_FALSE(m.contains(texto(nro(1))));
    }
    EXPECT_EQ(linhasDeAlteracao(), 0);
    EXPECT_EQ(animalGravado(1), "10/01/2023 01/06/2023 NE Macho 1");
    EXPECT_EQ(f.MemTableAnimais->recordCount(), 6) << "the list stays to be mended";
    // The cursor is left on the animal at fault, so the next btnRemoverClick removes that one.
    EXPECT_EQ(f.MemTableAnimais->value("NRO_SISBOV").toLongLong(), nro(4)) << "the animal at fault is shown";

    f.btnRemoverClick();
    PromptScript prompts;
    prompts.answer(Prompt::Yes, QString("Há 1 Registro(s)"));
    prompts.answer(Prompt::Ok, "Animais Salvos com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(animalGravado(1), "10/01/2023 01/06/2023 NE F 1");
}

// Another user changes an animal between the listing and "Salvar": the screen's save names it and keeps
// nothing, and the other user's value stays.
TEST_F(AnimaisEditar, AChangeAnotherUserMadeAfterTheListingIsNotOverwritten)
{
    Tfrm_AnimaisEditar f;
    listaCarregada(f);
    f.Box_Motivo->setCurrentIndex(0);
    f.chkSexo->setChecked(true);
    f.BoxNSexo->setCurrentIndex(1);
    for (int i : {2, 3}) {
        ASSERT_TRUE(f.MemTableAnimais->locate("NRO_SISBOV", qlonglong(nro(i))));
        f.GridAnimaisDblClick();
    }
    ASSERT_EQ(valor(f, nro(3), "N_SEXO").toString(), "F");

    // A second connection with the same parameters changes animal 3 outside the screen's own
    // connection, after the list was loaded.
    FbConnection outro;
    outro.setParams(c.params());
    outro.open();
    outro.execute("update animais set raca = 'AN' where nro_sisbov = :n", {{"n", nro(3)}});
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, QString("Há 2 Registro(s)"));
        prompts.answer(Prompt::Ok, QString("Outro usuário alterou estes animais depois que eles foram listados"));
        clicar(f.btnSalvar);
        prompts.expectAllUsed();
        const Prompt::Request& m = prompts.shown().back();
        EXPECT_EQ(m.kind, Prompt::Kind::Error);
        // Only animal 3, which the other user changed, is named. Animal 2 is also not written, as
        // the counts below show.
        EXPECT_TRUE(m.text.contains(texto(nro(3)))) << m.text.toStdString();
        EXPECT_FALSE(m.text.contains(texto(nro(2)))) << m.text.toStdString();
    }
    EXPECT_EQ(linhasDeAlteracao(), 0);
    EXPECT_EQ(animalGravado(3), "10/01/2023 01/06/2023 AN Macho 1") << "the other user's breed stays";
    EXPECT_EQ(animalGravado(2), "10/01/2023 01/06/2023 NE Macho 1");
    EXPECT_EQ(f.MemTableAnimais->value("NRO_SISBOV").toLongLong(), nro(3)) << "the animal is shown";
}

TEST_F(AnimaisEditar, SpreadsheetSentOutAndReadBack)
{
    Tfrm_AnimaisEditar f;
    listaCarregada(f);
    QTemporaryDir dir;
    {
        PromptScript prompts;
        prompts.autoOk();
        // Yes to this question exports the list. On the second click, No to the same question
        // leads to the import.
        prompts.answer(Prompt::Yes, "<Sim> para Gerar um Arquivo Excel com os Animais abaixo listados");
        FileDialogScript files;
        files.choose(dir.filePath(QString("Edição de Animais.xlsx")));
        f.btnExcelClick();
        prompts.expectAllUsed();
        ASSERT_EQ(files.shown().size(), 1u);
        // The dialog proposes the name without its extension.
        EXPECT_EQ(files.shown()[0].fileName, QString("Edição de Animais"));
    }
    const QStringList escritos = QDir(dir.path()).entryList({"*.xlsx"});
    ASSERT_EQ(escritos.size(), 1);
    const SpreadsheetReadResult exportado = SpreadsheetReader::read(dir.filePath(escritos[0]));
    ASSERT_TRUE(exportado.ok) << exportado.error.toStdString();
    const SpreadsheetTable& t = exportado.table;
    QStringList titulos;
    for (int col = 0; col < t.columnCount(); ++col)
        titulos << t.text(0, col);
    // The starred titles are the new values. By position, 4 is new birth date, 5 new
    // identification, 9 new breed name, 12 new sex and 13 new entry, which the edits below use.
    EXPECT_EQ(titulos.join("|"), QString("Nº Sisbov|Manejo|Nascimento|Identificação|Nascimento*|"
                                                   "Identificação*|Cód Raça|Raça|Cód Raça*|Raça*|Sexo|Entrada|Sexo*|"
                                                   "Entrada*"));
    // One title row and the six listed animals.
    ASSERT_EQ(t.rowCount(), 7);

    // The user edits the sheet and drops animal 6 from it; animal 8 (listed nowhere yet) is added by it.
    SpreadsheetMemorySource editada;
    // The edited sheet reuses the exported titles, so the import finds its columns by the same
    // names.
    for (int col = 0; col < t.columnCount(); ++col)
        editada.addColumn(t.text(0, col), SpreadsheetSource::Kind::Auto);
    // linha matches a row by the digits of its first cell, since the exported number may be
    // formatted, and copies every cell of that row.
    auto linha = [&](qint64 numero) {
        for (int r = 1; r < t.rowCount(); ++r)
            if (RotinasSisbov::SoNumeros(t.text(r, 0)) == texto(numero)) {
                QVariantList l;
                for (int col = 0; col < t.columnCount(); ++col)
                    l << t.value(r, col);
                return l;
            }
        return QVariantList();
    };
    QVariantList l1 = linha(nro(1)), l2 = linha(nro(2)), l3 = linha(nro(3)), l4 = linha(nro(4)), l5 = linha(nro(5));
    l1[4] = QDate(2022, 3, 3);             // a new birth date
    l1[12] = QString("Fêmea");   // and sex
    l2[12] = "M";                          // the same sex: no change
    l2[9] = "gir";                         // only the breed's name: its code follows
    l3[5] = "31/02/2023";                  // no such day: the row is left as it was
    l3[12] = "F";
    l4[9] = "Zebu Azul";                   // a breed not on the list
    l5[13] = "NASCIMENTO";                 // entry type
    for (const QVariantList& l : {l1, l2, l3, l4, l5})
        editada.addRow(l);
    // This row has only a number and a new sex; the animal is on the farm but not yet listed.
    editada.addRow({texto(mesmoManejo()), "", "", "", "", "", "", "", "", "", "", "", "F", ""});
    editada.addRow({texto(nro(9)), "", "", "", "", "", "", "", "", "", "", "", "F", ""});   // another farm's
    const QString arquivo = dir.filePath("editada.xlsx");
    ASSERT_TRUE(SpreadsheetWriter::write(editada, arquivo, {}).ok());

    PromptScript prompts;
    prompts.answer(Prompt::No, "<Não> para Importar a mesma lista editada manualmente");
    prompts.answer(Prompt::Ok, QString("Importação Finalizada."));
    FileDialogScript files;
    files.choose(arquivo);
    f.btnExcelClick();
    prompts.expectAllUsed();
    const Prompt::Request& aviso = prompts.shown().back();
    EXPECT_EQ(aviso.kind, Prompt::Kind::Warning);
    // Each warning quotes the number followed by ")", the column and the refused value.
    for (const QString& parte : {texto(nro(3)) + QString("): valor inválido em Identificação* \"31/02/2023\""),
                                 texto(nro(4)) + QString("): Raça* \"Zebu Azul\" não cadastrada"),
                                 texto(nro(9)) + QString("): não é um animal vivo deste produtor")})
        EXPECT_TRUE(aviso.text.contains(parte)) << aviso.text.toStdString();

    EXPECT_EQ(valor(f, nro(1), "N_NASCIMENTO").toDate(), QDate(2022, 3, 3));
    EXPECT_EQ(valor(f, nro(1), "N_SEXO").toString(), "F");
    EXPECT_EQ(valor(f, nro(2), "N_RACA").toString(), "GI");
    EXPECT_EQ(valor(f, nro(2), "N_RACA_DESCRICAO").toString(), "Gir");
    EXPECT_EQ(valor(f, nro(3), "N_SEXO").toString(), "M") << "the row with a bad date is left as it was";
    EXPECT_EQ(valor(f, nro(4), "N_RACA").toString(), "NE");
    EXPECT_EQ(valor(f, nro(5), "N_Entrada").toString(), "NASCIMENTO");
    EXPECT_EQ(valor(f, mesmoManejo(), "N_SEXO").toString(), "F");
    // Seven rows: the six, plus the shared management animal added by the sheet. Animal 6 is not
    // removed by being absent, and animal 9 is refused.
    EXPECT_EQ(f.MemTableAnimais->recordCount(), 7) << "animal 6 stays listed; the other farm's is not added";
    // Four rows changed: animal 1, animal 2 (breed), animal 5 and the added animal. Animal 3's row
    // was left as it was and animal 4's breed was refused.
    EXPECT_EQ(f.contarAlteradas(), 4);
}

TEST_F(AnimaisEditar, OldExcelWorkbookWithABadDateCell)
{
    // Saved by Spreadsheet::WriteExcel with the grid's titles: animal 1 as a number with birth 05/04/2022 in a
    // date cell and sex "Fêmea"; animal 2 as text with breed code "an"; animal 3 with identification
    // "31/13/2023" typed as text and sex "F"; animal 4 with "COMPRA".
    Tfrm_AnimaisEditar f;
    f.show();
    escolherPar(f, 10, 1);
    // TELVA_TEST_DATA_DIR is a compile-time path to the test data.
    const QString xls = QString(TELVA_TEST_DATA_DIR) + "/registers/test_AnimaisEditar_planilha.xls";
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QString("Importação Finalizada."));
    // importarArquivo reads the given file directly, so no file dialog or Yes/No question comes
    // before it.
    ASSERT_TRUE(f.importarArquivo(xls));
    prompts.expectAllUsed();
    EXPECT_TRUE(prompts.shown()[0].text.contains(texto(nro(3)) + QString("): valor inválido em "
                                                                                     "Identificação* \"31/13/2023\"")))
        << prompts.shown()[0].text.toStdString();
    // The list was empty before, so it now holds only the sheet's valid rows, in the sheet's
    // order.
    EXPECT_EQ(listados(f), (QStringList{texto(nro(1)), texto(nro(2)), texto(nro(4))}))
        << "read from the sheet, the bad row left out";
    // The date cell is read day first, so 05/04/2022 becomes the 5th of April.
    EXPECT_EQ(valor(f, nro(1), "N_NASCIMENTO").toDate(), QDate(2022, 4, 5));
    EXPECT_EQ(valor(f, nro(1), "N_SEXO").toString(), "F");
    // The breed code "an" in lower case still finds its breed.
    EXPECT_EQ(valor(f, nro(2), "N_RACA_DESCRICAO").toString(), "Aberdeen Angus");
    EXPECT_EQ(valor(f, nro(4), "N_Entrada").toString(), "COMPRA");
    EXPECT_TRUE(f.btnSalvar->isEnabled());
}

TEST_F(AnimaisEditar, AnAnimalTheSearchLineHidesIsNotListedAgainFromTheFarmsList)
{
    Tfrm_AnimaisEditar f;
    listaCarregada(f);
    // Typing in the search line filters MemTableAnimais, so recordCount counts only the rows that
    // show.
    QLineEdit* busca = f.painelAnimais->searchLine();
    digitar(busca, texto(nro(1)));
    ASSERT_EQ(f.MemTableAnimais->recordCount(), 1) << "only animal 1 shows";
    ASSERT_TRUE(f.QryNumeros->locate("NRO_SISBOV", qlonglong(nro(2))));
    // Animal 2 is already listed but hidden by the filter. A double click on it in the farm's list
    // must not add a second row.
    duploCliqueLinha(f.GridNumeros, f.QryNumeros->row());
    busca->clear();
    EXPECT_EQ(listados(f).count(texto(nro(2))), 1);
    // With the filter cleared, all six rows show again and animal 2 appears once.
    EXPECT_EQ(f.MemTableAnimais->recordCount(), 6);
}
