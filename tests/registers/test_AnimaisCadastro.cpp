/*
 * Drives the animal registration screen against a seeded test database. Each test chooses a
 * producer and farm pair, loads a range of tag numbers into the screen's in-memory table, edits
 * rows through panels, the grid or a spreadsheet, and then saves. The fixture seeds two producers,
 * three farms and one request of ten numbers, two of them already in use, and fixes the clock so
 * that dates can be compared. Prompts, file dialogs and chooser dialogs are answered by script
 * objects, which must exist before the action that opens them. Checks read the table, the grid
 * model's background colours and the rows written to the registration, collection and animal
 * tables.
 */
#include "CaminhosTeste.h"
#include "ProgramFixture.h"
#include "EscolhaTeste.h"
#include "GradeAnimaisTeste.h"
#include "core/RotinasSisbov.h"
#include "core/SpreadsheetReader.h"
#include "core/SpreadsheetWriter.h"
#include "platform/ProgramFolder.h"
#include "registers/animals/ManualOnline.h"
#include "registers/animals/Tfrm_AnimaisCadastro.h"
#include "registers/choosers/Tfrm_ConsultaERASxProdutor.h"
#include "registers/lots/Tfrm_LoteConsulta.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/TwoColumnComboBox.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A complete SISBOV number from its first 14 digits.
qlonglong sisbov(qlonglong primeiros14) { return RotinasSisbov::NumSisbovNum(primeiros14 * 10).toLongLong(); }
// Gives the decimal text of a number, used both to type numbers into boxes and to look for them
// inside prompt texts.
QString texto(qlonglong n) { return QString::number(n); }

// The background of every checked column for a listed number that is already in use.
const QColor kVermelho(255, 0, 0);
// The background of column 0 for a listed number still in stock; column 2 uses the green below.
const QColor kAzulCeu(0xA6, 0xCA, 0xF0);
const QColor kVerdeDinheiro(0xC0, 0xDC, 0xC0);

} // namespace

// The fixture is built again for each test, so every test starts from the same rows and the same
// fixed clock.
class AnimaisCadastro : public ::testing::Test {
protected:
    ProgramFixture p;
    // Binds to the connection owned by `p`; it must be declared after `p` so that `p` is
    // constructed first.
    FbConnection& c = p.conn();
    QList<qlonglong> n;   // ten consecutive numbers of producer 1 on farm 10; the 3rd and 7th are in use

    void SetUp() override
    {
        // With the clock at 2024-05-20, the screen's identification date defaults to that day, so
        // the default of 9 months gives a birth date of 2023-08-20.
        Clock::setFixed(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '222.333.444-05', 'BRUNO')");
        // Farm 12 has a null registry identifier; the main-road test checks that the chooser
        // leaves it out.
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (10, 'BOA VISTA', 'PROPRIEDADE', 1234)");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (11, 'OUTRA', 'PROPRIEDADE', 555)");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (12, 'SEM SISBOV', 'PROPRIEDADE', null)");
        // Producer 1 is linked to farms 10 and 12, and producer 2 to farm 11. The pair 11/2
        // supplies ranges that belong to another pair.
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '28.123.456-7')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (11, 2, '')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (12, 1, '')");
        // Request 5001 starts at the 14 digits 10500000000101, so its management numbers (digits 9
        // to 14) run from 000101 to 000110. Indexes 2 and 6 are the numbers in use.
        n = solicitacao(5001, 10, 1, 10500000000101LL, 10, {2, 6});
    }
    // Clears the fixed time so that it does not carry over into later tests.
    void TearDown() override { Clock::setFixed(QDateTime()); }

    // A tag request of `qtd` consecutive numbers for a farm and producer; the positions in `usados` are
    // already in use (with stored data), the others in stock.
    QList<qlonglong> solicitacao(int numero, int propriedade, int proprietario, qlonglong primeiro14, int qtd,
                                 const QList<int>& usados = {})
    {
        // Collects the full numbers. Its first and last entries become the request's initial and
        // final numbers.
        QList<qlonglong> out;
        // The numbers are consecutive in their first 14 digits only, because the last digit comes
        // from the routine in `sisbov`.
        for (int i = 0; i < qtd; ++i)
            out << sisbov(primeiro14 + i);
        // The request authorises `qtd` numbers and starts with zero used, cancelled and certifier
        // counts. Its date falls before the fixed clock.
        c.execute("insert into solicitacao (solicitacao, data_solicitacao, cod_propriedade, cod_proprietario, "
                  "sisbov_inicial, sisbov_final, qtd_autorizada, qtd_uso, qtd_cancelada, qtd_certificadora) "
                  "values (:s, '2024-01-10', :pr, :pt, :i, :f, :q, 0, 0, 0)",
                  {{"s", numero}, {"pr", propriedade}, {"pt", proprietario}, {"i", out.first()}, {"f", out.last()}, {"q", qtd}});
        for (int i = 0; i < qtd; ++i) {
            // A used number stores status 1, birth 2022-02-01, identification 2022-09-01, breed AN
            // and sex Macho. The tests expect the screen to show exactly this data for such rows
            // instead of the values typed into the panel.
            if (usados.contains(i))
                c.execute("insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, solicitacao, utilizado, "
                          "status, data_nasc, data_identificacao, raca, sexo) values (:n, :pt, :pr, :s, 'USO', 1, "
                          "'2022-02-01', '2022-09-01', 'AN', 'Macho')",
                          {{"n", out[i]}, {"pt", proprietario}, {"pr", propriedade}, {"s", numero}});
            else
                c.execute("insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, solicitacao, utilizado) "
                          "values (:n, :pt, :pr, :s, 'CERT')",
                          {{"n", out[i]}, {"pt", proprietario}, {"pr", propriedade}, {"s", numero}});
        }
        return out;
    }

    // Returns the first column of the query's single row as an integer, meant for count(*)
    // queries.
    int contar(const QString& sql, const QVariantMap& params = {}) { return c.scalar(sql, params).toInt(); }

    // "Novo!" and the producer x farm chooser, choosing the given pair.
    void escolherPar(Tfrm_AnimaisCadastro& f, int propriedade, int proprietario)
    {
        // The script has to be registered before the click, because `btnNovoClick` opens the modal
        // chooser and only returns after the scripted callback has selected the pair.
        FormScript forms;
        forms.then(escolherProdutorPropriedade(propriedade, proprietario));
        f.btnNovoClick();
    }

    // The "Lançar" values used by most tests: females of breed NE, 9 months old.
    void valoresPadrao(Tfrm_AnimaisCadastro& f)
    {
        // Index 1 yields females: the grid shows "F" and the database stores "Fêmea".
        f.BoxSexo->setCurrentIndex(1);
        // `setCode` returns false when the code is not in the list, so the test stops here rather
        // than loading rows with no breed.
        ASSERT_TRUE(f.BoxRaca->setCode("NE"));
        // Setting the text does not run the screen's handler, so the handler is called by hand to
        // derive the birth date from the months.
        f.edtIdadeMeses->setText("9");
        f.edtIdadeMesesChange();
    }

    // Types a range and leaves the final box, then "Adicionar!", answering the quantity question when asked.
    void carregar(Tfrm_AnimaisCadastro& f, qlonglong inicial, qlonglong final_, bool pergunta)
    {
        f.edtSisbovInicial->setText(texto(inicial));
        f.edtSisbovFinal->setText(texto(final_));
        // Leaving the final box is what counts the range into the quantity box, just as a user
        // tabbing out of it would.
        f.edtSisbovFinalExit();
        // The script must be in scope before the click, so that the count question is answered
        // while `btnAdicionarClick` is still running.
        PromptScript prompts;
        if (pergunta)
            prompts.answer(Prompt::Yes, "A quantidade de animais da sequência diverge do total de números disponíveis");
        f.btnAdicionarClick();
        // Checks that the scripted answer was taken. A caller passing true for a range with no
        // count difference is therefore reported here.
        prompts.expectAllUsed("carregar");
    }

    // The screen shown with producer 1 on farm 10 chosen, the default values, and the ten numbers listed.
    void listaCarregada(Tfrm_AnimaisCadastro& f)
    {
        // The screen is shown before the chooser, as it is in normal use.
        f.show();
        escolherPar(f, 10, 1);
        valoresPadrao(f);
        carregar(f, n[0], n[9], true);
    }

    // Gives the table row of a number, or a negative value when the number is not listed; the
    // tests use this to prove a row was removed. The same index is used as the grid row when
    // colours are read.
    static int linhaDe(Tfrm_AnimaisCadastro& f, qlonglong numero)
    {
        return f.MemTableAnimais->find("NRO_SISBOV", {numero});
    }
    static QVariant valor(Tfrm_AnimaisCadastro& f, qlonglong numero, const char* campo)
    {
        // Reads a field by its name from the row of the given number. A missing number gives a
        // negative row, and the read value is then not a real cell.
        return f.MemTableAnimais->valueAt(linhaDe(f, numero), f.MemTableAnimais->fieldByName(campo).index());
    }
    // Reads the background role from the grid's model; a cell with no background colour gives an
    // invalid colour.
    static QColor cor(Tfrm_AnimaisCadastro& f, int linha, int coluna)
    {
        auto* m = f.GridAnimais->model();
        return m->data(m->index(linha, coluna), Qt::BackgroundRole).value<QColor>();
    }
};

TEST_F(AnimaisCadastro, MainRoadRegistersTheEightNumbersStillInStock)
{
    Tfrm_AnimaisCadastro f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Cadastrar Animais");
    // Before "Novo!" the header group and "Salvar" are disabled, and the entry type defaults to
    // NASCIMENTO, which is saved as entry type 1.
    EXPECT_FALSE(f.grpCabecalho->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_EQ(f.BoxTipoEntrada->currentText(), "NASCIMENTO");

    // The filter is set to "N" beforehand, so the later "S" proves that opening the chooser sets
    // it.
    DM->Repasse.SomenteCertificadas = "N";
    QList<int> listadas;
    {
        FormScript forms;
        // Runs while the chooser is open: it records every farm offered, positions the query on
        // farm 10 with producer 1 and selects that pair.
        forms.then([&](QDialog* d) {
            for (int r = 0; r < DM->QryConsulta->recordCount(); ++r)
                listadas << DM->QryConsulta->valueAt(r, DM->QryConsulta->fieldByName("COD_PROPRIEDADE").index()).toInt();
            ASSERT_TRUE(DM->QryConsulta->locate("COD_PROPRIEDADE;COD_PROPRIETARIO", {10, 1}));
            qobject_cast<PadraoConsulta*>(d)->btnSelecionarClick();
        });
        f.btnNovoClick();
    }
    EXPECT_EQ(DM->Repasse.SomenteCertificadas, "S");
    EXPECT_FALSE(listadas.contains(12)) << "a farm without registry identifier is not offered";
    EXPECT_EQ(f.edtNProprietario->text(), "1");
    EXPECT_EQ(f.edtProprietario->text(), "ANA");
    EXPECT_EQ(f.edtCGC->text(), "111.444.777-35");
    EXPECT_EQ(f.edtNPropriedade->text(), "10");
    EXPECT_EQ(f.edtIDSisbov->text(), "1234");
    // The header stays locked after the choice, and only the range group opens.
    EXPECT_FALSE(f.grpCabecalho->isEnabled());
    EXPECT_TRUE(f.grpFaixaDadosPrincipais->isEnabled());

    valoresPadrao(f);
    // 2024-05-20 minus 9 calendar months gives 2023-08-20.
    EXPECT_EQ(f.edtNascimento->date(), QDate(2023, 8, 20));
    f.edtSisbovInicial->setText(texto(n[0]));
    f.edtSisbovFinal->setText(texto(n[9]));
    f.edtSisbovFinalExit();
    // The count covers all ten numbers of the range, including the two in use.
    EXPECT_EQ(f.edtQTD->text(), "10");

    PromptScript prompts;
    // The question appears because the range holds 10 numbers while only 8 of them are available.
    // Its default button is No, so pressing Enter does not load the rows.
    prompts.answer(Prompt::Yes, "A quantidade de animais da sequência diverge do total de números disponíveis para "
                                "uso.\r\n\r\nContinuar mesmo assim?");
    f.btnAdicionarClick();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Warning);
    EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
    EXPECT_EQ(prompts.shown()[0].title, "Cadastrar Animais");
    ASSERT_EQ(f.MemTableAnimais->recordCount(), 10);
    EXPECT_TRUE(f.grpAnimaisEdicao->isEnabled());
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    // Checks each listed number: positions 2 and 6 are the stored, used ones, and every other
    // position received the panel's defaults.
    for (int i = 0; i < 10; ++i) {
        const bool usado = i == 2 || i == 6;
        // The management number is digits 9 to 14 of the 15-digit number, for example 000101 for
        // the first one.
        EXPECT_EQ(valor(f, n[i], "MANEJO").toString(), texto(n[i]).mid(8, 6));
        // Used rows are red in both columns; rows in stock are sky blue in column 0 and green in
        // column 2.
        EXPECT_EQ(cor(f, linhaDe(f, n[i]), 0), usado ? kVermelho : kAzulCeu) << i;
        EXPECT_EQ(cor(f, linhaDe(f, n[i]), 2), usado ? kVermelho : kVerdeDinheiro) << i;
        EXPECT_EQ(valor(f, n[i], "SEXO").toString(), usado ? "M" : "F") << "stored data of used numbers";
        EXPECT_EQ(valor(f, n[i], "RACA").toString(), usado ? "AN" : "NE");
        EXPECT_EQ(valor(f, n[i], "NASCIMENTO").toDate(), usado ? QDate(2022, 2, 1) : QDate(2023, 8, 20));
    }
    // The value boxes of the grid take the values just used.
    EXPECT_EQ(f.edtNMesesNascimento->text(), "9");
    EXPECT_EQ(f.edtNNascimento->date(), QDate(2023, 8, 20));
    EXPECT_EQ(f.BoxNRaca->code(), "NE");
    EXPECT_EQ(f.BoxNSexo->currentText(), QString("Fêmea"));

    // Eight rows fit, which is the ten listed minus the two in use.
    prompts.answer(Prompt::Yes, QString("Há 8 Registro(s) apto(s) para cadastro, deseja continuar?"));
    // Only the start of the message is matched here; the full text, with both generated ids, is
    // compared once they have been read back.
    prompts.answer(Prompt::Ok, "Animais Salvos com Sucesso!\r\n\r\nNº da Coleta de Cadastro = ");
    f.btnSalvarClick();
    prompts.expectAllUsed();

    // Exactly one registration batch and one collection must exist. Each points to the other,
    // through `id_coleta` and `cadastro_id`.
    const auto cad = c.rows("select id, cod_propriedade, cod_proprietario, data, id_coleta from cadastros");
    ASSERT_EQ(cad.size(), 1);
    const auto col = c.rows("select id_coleta, cadastro_id, status, data, cod_propriedade, cod_proprietario from coleta");
    ASSERT_EQ(col.size(), 1);
    const int idCadastro = cad[0][0].toInt(), idColeta = col[0][0].toInt();
    EXPECT_EQ(cad[0][1].toInt(), 10);
    EXPECT_EQ(cad[0][2].toInt(), 1);
    // The batch takes its date from the fixed clock.
    EXPECT_EQ(cad[0][3].toDate(), QDate(2024, 5, 20));
    EXPECT_EQ(cad[0][4].toInt(), idColeta);
    EXPECT_EQ(col[0][1].toInt(), idCadastro);
    EXPECT_EQ(col[0][2].toString().trimmed(), "A");
    EXPECT_EQ(prompts.shown().back().text,
              QString("Animais Salvos com Sucesso!\r\n\r\nNº da Coleta de Cadastro = %1\r\n\r\n"
                                "Nº do Lote de Cadastro de Animais = %2")
                  .arg(idColeta)
                  .arg(idCadastro));

    // All eight animals are marked used, status 1, origin 'S' and entry type 1. They carry the
    // chosen sex and breed, the derived birth date, and the clock's day as identification date.
    EXPECT_EQ(contar("select count(*) from animais where utilizado = 'USO' and status = 1 and origem = 'S' and "
                     "id_coleta_entrada = :c and id_tipo_entrada = 1 and sexo = :s and raca = 'NE' and "
                     "data_nasc = '2023-08-20' and data_identificacao = '2024-05-20' and cod_propriedade = 10 and "
                     "cod_proprietario = 1",
                     {{"c", idColeta}, {"s", QString("Fêmea")}}),
              8);
    EXPECT_EQ(contar("select count(*) from animais where utilizado = 'USO' and origem is null"), 2)
        << "the numbers already in use keep what they had";
    EXPECT_EQ(contar("select count(*) from cadastros_animais where cadastro_id = :c and tipo_entrada_id = 1 and "
                     "data_inclusao = '2024-05-20' and sexo = :s and raca = 'NE' and data_liberacao is null",
                     {{"c", idCadastro}, {"s", QString("Fêmea")}}),
              8);
    // At 9 months old the age is 0 and the class is "0 a 12 Meses". No lot was chosen, so
    // `id_lote` stays null.
    EXPECT_EQ(contar("select count(*) from coleta_animais where id_coleta = :c and cadastrado = 'S' and idade = 0 and "
                     "noventena = :nov and hilton = :h and era_animal = '0 a 12 Meses' and id_lote is null",
                     {{"c", idColeta}, {"nov", QString("IMPOSSÍVEL")}, {"h", QString("NÃO")}}),
              8);
    // The collection's management number matches digits 9 to 14 of each animal's number, counted
    // in SQL from position 9 for 6 characters.
    EXPECT_EQ(contar("select count(*) from coleta_animais ca join animais a on a.nro_sisbov = ca.nro_sisbov "
                     "where ca.manejo = substring(cast(a.nro_sisbov as varchar(15)) from 9 for 6)"),
              8);
    // The used numbers get no registration rows at all.
    EXPECT_EQ(contar("select count(*) from cadastros_animais where nro_sisbov in (:a, :b)", {{"a", n[2]}, {"b", n[6]}}), 0);

    // Back to idle with everything emptied.
    EXPECT_TRUE(f.MemTableAnimais->isEmpty());
    EXPECT_TRUE(f.btnNovo->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_TRUE(f.edtProprietario->text().isEmpty());
    EXPECT_FALSE(f.grpFaixaDadosPrincipais->isEnabled());
}

TEST_F(AnimaisCadastro, AgeClassComesFromTheMonthsBetweenTheRegisteredDates)
{
    Tfrm_AnimaisCadastro f;
    listaCarregada(f);
    struct Case {
        int linha;
        QDate nascimento, identificacao;
        const char* era;
    };
    // The rows skip positions 2 and 6, which are in use and would keep their stored dates. The
    // expected classes follow the difference in year and month alone, ignoring the day: 2022-01-31
    // to 2024-02-01 counts 25 months, so it falls in "25 a 36".
    const Case cases[] = {
        {0, QDate(2023, 1, 15), QDate(2024, 1, 20), "0 a 12 Meses"},
        {1, QDate(2023, 1, 15), QDate(2024, 2, 1), "13 a 24 Meses"},   // 13 by calendar months, though under 13 by days
        {3, QDate(2022, 1, 31), QDate(2024, 1, 1), "13 a 24 Meses"},
        {4, QDate(2022, 1, 31), QDate(2024, 2, 1), "25 a 36 Meses"},
        {5, QDate(2021, 1, 10), QDate(2024, 1, 10), "25 a 36 Meses"},
        {7, QDate(2020, 12, 1), QDate(2024, 1, 1), "+36 Meses"},
    };
    // Ticking both dates makes a double-click copy the panel's dates into the current row.
    f.chkNascimento->setChecked(true);
    f.chkIdentificacao->setChecked(true);
    for (const Case& k : cases) {
        f.edtNIdentificacao->setDate(k.identificacao);
        f.edtNNascimento->setDate(k.nascimento);
        // The double-click handler works on the table's current row, so that row is located first.
        ASSERT_TRUE(f.MemTableAnimais->locate("NRO_SISBOV", n[k.linha]));
        f.GridAnimaisDblClick();
        EXPECT_EQ(valor(f, n[k.linha], "NASCIMENTO").toDate(), k.nascimento);
    }
    PromptScript prompts;
    prompts.autoOk();
    // All eight rows in stock still fit; any other prompt is closed with Ok.
    prompts.answer(Prompt::Yes, QString("Há 8 Registro(s)"));
    f.btnSalvarClick();
    // The class is read from the saved collection rows, not from the screen.
    for (const Case& k : cases)
        EXPECT_EQ(c.scalar("select era_animal from coleta_animais where nro_sisbov = :n", {{"n", n[k.linha]}}).toString(),
                  k.era)
            << k.nascimento.toString("dd/MM/yyyy").toStdString() << " -> "
            << k.identificacao.toString("dd/MM/yyyy").toStdString();
}

TEST_F(AnimaisCadastro, NumbersThatLeftTheStockSinceLoadingSaveNothingAndAreNamed)
{
    Tfrm_AnimaisCadastro f;
    listaCarregada(f);
    // Meanwhile another screen uses two of the listed numbers.
    c.execute("update animais set utilizado = 'USO' where nro_sisbov in (:a, :b)", {{"a", n[4]}, {"b", n[8]}});
    {
        PromptScript prompts;
        // The count still says 8, because the screen counts from its own list before writing.
        prompts.answer(Prompt::Yes, QString("Há 8 Registro(s)"));
        // The error names the first number and, as checked just after, the second one too.
        prompts.answer(Prompt::Ok, texto(n[4]));
        f.btnSalvarClick();
        prompts.expectAllUsed();
        EXPECT_TRUE(prompts.shown().back().text.contains(texto(n[8])));
        EXPECT_EQ(prompts.shown().back().kind, Prompt::Kind::Error);
    }
    // None of the four tables received a row, so the save either writes every fit row or writes
    // nothing.
    for (const char* t : {"cadastros", "coleta", "cadastros_animais", "coleta_animais"})
        EXPECT_EQ(contar(QString("select count(*) from %1").arg(t)), 0) << t;
    // The six remaining numbers in stock keep the 'CERT' mark, and no animal gets origin 'S'.
    EXPECT_EQ(contar("select count(*) from animais where utilizado = 'CERT'"), 6);
    EXPECT_EQ(contar("select count(*) from animais where origem = 'S'"), 0);
    // The screen keeps the list, now with those numbers in red, and saves the rest on a second try.
    EXPECT_EQ(f.MemTableAnimais->recordCount(), 10);
    // After the failed save, the screen repaints the number taken meanwhile as used and counts
    // only six fit rows.
    EXPECT_EQ(cor(f, linhaDe(f, n[4]), 0), kVermelho);
    EXPECT_EQ(f.contarAptos(), 6);
    PromptScript prompts;
    prompts.answer(Prompt::Yes, QString("Há 6 Registro(s)"));
    prompts.answer(Prompt::Ok, "Animais Salvos com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(contar("select count(*) from animais where origem = 'S'"), 6);
}

TEST_F(AnimaisCadastro, AdicionarChecksBothEndsAgain)
{
    // Keeps the first 14 digits of the last number and raises its final digit by one modulo 10, so
    // that only the check digit is wrong; a final 9 becomes 0.
    const QString semDigito = texto(n[9]).left(14) + QString::number((texto(n[9]).right(1).toInt() + 1) % 10);
    struct Case {
        const char* caso;
        QString inicial, final_;
        bool sairDasCaixas;     // the boxes' own checks ran (QTD counted) before the last change
        bool erro;              // "Nº Sisbov Incorreto!"
        int linhas;
    };
    // A reversed range is put back in order, and a final number changed without leaving its box is
    // still used. A wrong check digit, a blank inside the number or a 14-digit end each stop the
    // load with an error and load nothing.
    const Case cases[] = {
        {"reversed, never left", texto(n[9]), texto(n[0]), false, false, 10},
        {"final typed after the count", texto(n[0]), texto(n[1]), true, false, 10},
        {"wrong check digit, never left", texto(n[0]), semDigito, false, true, 0},
        {"blank inside", texto(n[0]).left(10) + " " + texto(n[0]).mid(11), texto(n[9]), false, true, 0},
        {"short end", texto(n[0]).left(14), texto(n[9]), false, true, 0},
    };
    for (const Case& k : cases) {
        Tfrm_AnimaisCadastro f;
        f.show();
        escolherPar(f, 10, 1);
        valoresPadrao(f);
        f.edtSisbovInicial->setText(k.inicial);
        f.edtSisbovFinal->setText(k.final_);
        // A stale quantity is typed in, so "Adicionar!" must count the range again rather than
        // trust the box.
        f.edtQTD->setText("3");
        if (k.sairDasCaixas) {
            f.edtSisbovFinalExit();   // QTD = 2 for the first two numbers
            f.edtSisbovFinal->setText(texto(n[9]));   // and then the final changes without leaving the box
        }
        PromptScript prompts;
        if (k.erro)
            prompts.answer(Prompt::Ok, QString("Nº Sisbov Incorreto!"));
        else
            prompts.answer(Prompt::Yes, "A quantidade de animais da sequência diverge");
        f.btnAdicionarClick();
        prompts.expectAllUsed(k.caso);
        EXPECT_EQ(f.MemTableAnimais->recordCount(), k.linhas) << k.caso;
        if (!k.erro) {
            // After a load the quantity is recounted to 10, and the boxes hold the ends in
            // ascending order even when they were typed reversed.
            EXPECT_EQ(f.edtQTD->text(), "10") << k.caso;
            EXPECT_EQ(f.edtSisbovInicial->text(), texto(n[0])) << k.caso;
            EXPECT_EQ(f.edtSisbovFinal->text(), texto(n[9])) << k.caso;
        }
    }
}

TEST_F(AnimaisCadastro, LoadingChecksBeforeAndRangesOfOtherPairs)
{
    // Request 5002 belongs to producer 2 on farm 11 and has five numbers, none in use.
    const QList<qlonglong> outros = solicitacao(5002, 11, 2, 10500000000201LL, 5);
    Tfrm_AnimaisCadastro f;
    f.show();
    escolherPar(f, 10, 1);
    valoresPadrao(f);
    // Identification on the birth date: nothing happens, the birth date takes the focus.
    f.edtNascimento->setDate(f.edtIdentificacao->date());
    f.edtSisbovInicial->setText(texto(n[0]));
    f.edtSisbovFinal->setText(texto(n[1]));
    f.edtSisbovFinalExit();
    {
        PromptScript prompts;
        f.btnAdicionarClick();
        EXPECT_TRUE(f.MemTableAnimais->isEmpty());
        EXPECT_EQ(f.focusWidget(), f.edtNascimento);
    }
    // Runs the months handler again to put back a birth date earlier than the identification date.
    f.edtIdadeMesesChange();
    // The numbers of another producer's request: the count differs, and Yes lists nothing.
    carregar(f, outros[0], outros[4], true);
    EXPECT_TRUE(f.MemTableAnimais->isEmpty());
    EXPECT_FALSE(f.grpAnimaisEdicao->isEnabled());
    // A range wholly in stock loads without the question; a second range adds to the first, skipping repeats,
    // also those the search line hides at the time.
    carregar(f, n[0], n[1], false);
    // Narrows the grid to the second number's management number, so the table reports a single
    // row.
    f.painelAnimais->searchLine()->setText(texto(n[1]).mid(8, 6));
    ASSERT_EQ(f.MemTableAnimais->recordCount(), 1);
    // This range contains a used number, so the question is asked. Only the three new numbers are
    // added, including the first one hidden by the search.
    carregar(f, n[0], n[4], true);
    f.painelAnimais->searchLine()->clear();
    EXPECT_EQ(f.MemTableAnimais->recordCount(), 5);
    // Saving with nothing fit says so and writes nothing.
    f.chkRaca->setChecked(true);
    f.BoxNRaca->setCurrentIndex(-1);
    f.edtManejoInicial->setText("1");
    f.edtManejoFinal->setText("999999");
    f.btnAplicarClick();
    PromptScript prompts;
    // With no fit rows the save shows a warning, and nothing reaches the registration table.
    prompts.answer(Prompt::Ok, QString("Não há registros aptos para o cadastro"));
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Warning);
    EXPECT_EQ(contar("select count(*) from cadastros"), 0);
}

TEST_F(AnimaisCadastro, GridRules)
{
    Tfrm_AnimaisCadastro f;
    listaCarregada(f);
    Dataset* d = f.MemTableAnimais;
    auto* model = f.GridAnimais->datasetModel();
    // The number and management number cannot be typed over; dates, breed code and sex can.
    for (const char* campo : {"NRO_SISBOV", "MANEJO", "RACA_DESCRICAO"})
        EXPECT_FALSE(model->flags(model->index(0, model->columnOfField(campo))) & Qt::ItemIsEditable) << campo;
    for (const char* campo : {"NASCIMENTO", "IDENTIFICACAO", "RACA", "SEXO"})
        EXPECT_TRUE(model->flags(model->index(0, model->columnOfField(campo))) & Qt::ItemIsEditable) << campo;

    // Breed code and sex as typed into the grid.
    struct Case {
        const char* campo;
        const char* digitado;
        const char* raca;
        const char* descricao;
        const char* sexo;
    };
    // Lowercase breed codes are raised and their description looked up; an unknown two-letter code
    // clears both fields. On post, a sex other than M or F is blanked.
    const Case cases[] = {
        {"RACA", "an", "AN", "Aberdeen Angus", "F"},
        {"RACA", "A", "A", "Nelore", "F"},   // other lengths change nothing until the row is posted
        {"RACA", "ZZ", "", "", "F"},
        {"SEXO", "M", "NE", "Nelore", "M"},
        {"SEXO", "X", "NE", "Nelore", ""},
    };
    for (const Case& k : cases) {
        // Each case starts from the same row values (NE, Nelore, F), posted, so that no case
        // depends on the one before.
        ASSERT_TRUE(d->locate("NRO_SISBOV", n[0]));
        d->edit();
        d->setValue("RACA", "NE");
        d->setValue("RACA_DESCRICAO", "Nelore");
        d->setValue("SEXO", "F");
        d->post();
        // Writes through the model, the same path the grid's editor uses.
        EXPECT_TRUE(model->setData(model->index(d->row(), model->columnOfField(k.campo)), QString(k.digitado)));
        EXPECT_EQ(d->fieldByName("RACA").asString(), k.raca) << k.digitado;
        EXPECT_EQ(d->fieldByName("RACA_DESCRICAO").asString(), k.descricao) << k.digitado;
        // Posting the row is what checks the sex value.
        d->post();
        EXPECT_EQ(d->fieldByName("SEXO").asString(), k.sexo) << k.digitado;
    }
    // A row whose sex is blank does not count as fit, and would not be saved.
    EXPECT_FALSE(f.apto(linhaDe(f, n[0]))) << "a row without sex is not saved";

    // Letters typed in the grid become capitals.
    const QModelIndex sexo = model->index(linhaDe(f, n[1]), model->columnOfField("SEXO"));
    QStyleOptionViewItem opt;
    // Builds the delegate's editor for a sex cell directly, so that typing can be checked without
    // opening it in the grid.
    std::unique_ptr<QWidget> editor(f.GridAnimais->itemDelegate()->createEditor(f.GridAnimais->viewport(), opt, sexo));
    auto* linha = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(linha, nullptr);
    QTest::keyClicks(linha, "f");
    EXPECT_EQ(linha->text(), "F");

    // A double-click applies the ticked values to a row in stock only.
    f.chkSexo->setChecked(true);
    f.BoxNSexo->setCurrentIndex(0);
    for (int i : {1, 2}) {
        ASSERT_TRUE(d->locate("NRO_SISBOV", n[i]));
        f.GridAnimaisDblClick();
    }
    EXPECT_EQ(valor(f, n[1], "SEXO").toString(), "M");
    EXPECT_EQ(valor(f, n[2], "SEXO").toString(), "M") << "stored sex of the used number, not the applied one";
    // Fêmea applied to used number n[6] must leave its stored M.
    f.BoxNSexo->setCurrentIndex(1);
    ASSERT_TRUE(d->locate("NRO_SISBOV", n[6]));
    f.GridAnimaisDblClick();
    EXPECT_EQ(valor(f, n[6], "SEXO").toString(), "M");

    // Esc does not throw the list away.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());

    // "Retirar Números já Utilizados".
    f.btnExcluirClick();
    EXPECT_EQ(d->recordCount(), 8);
    EXPECT_LT(linhaDe(f, n[2]), 0);
    EXPECT_LT(linhaDe(f, n[6]), 0);
}

// A double click anywhere on a row in stock applies the ticked values once, on the cells that cannot be typed
// into as on those that can; on a number already in use it writes nothing.
TEST_F(AnimaisCadastro, ADoubleClickOnAnyCellOfARowAppliesTheTickedValuesOnce)
{
    Tfrm_AnimaisCadastro f;
    listaCarregada(f);   // females
    // Macho is chosen against the loaded females, so every row in stock that the clicks reach
    // turns to M.
    f.chkSexo->setChecked(true);
    f.BoxNSexo->setCurrentIndex(0);
    conferirDuplosCliques(
        f.GridAnimais, f.MemTableAnimais, n[9], [&] { f.GridAnimaisDblClick(); },
        {{n[0], "NRO_SISBOV", false}, {n[1], "MANEJO", false}, {n[3], "NASCIMENTO", true}, {n[4], "SEXO", true},
         {n[2], "NRO_SISBOV", false, 0}},
        [&](qint64 numero) {
            EXPECT_EQ(valor(f, numero, "SEXO").toString(), "M") << "applied, or the stored sex of a used number";
        });
}

TEST_F(AnimaisCadastro, ManagementRangeAppliesToTheFirstRowOfEachNumberInStock)
{
    // A second request in another prefix repeats the management numbers 000101 to 000103.
    const QList<qlonglong> outros = solicitacao(5003, 10, 1, 10600000000101LL, 3);
    Tfrm_AnimaisCadastro f;
    f.show();
    escolherPar(f, 10, 1);
    valoresPadrao(f);
    // The second request is loaded first, but numbers starting 105 still come before those
    // starting 106 in number order.
    carregar(f, outros[0], outros[2], false);
    carregar(f, n[0], n[9], true);
    ASSERT_EQ(f.MemTableAnimais->recordCount(), 13);
    f.chkSexo->setChecked(true);
    f.BoxNSexo->setCurrentIndex(0);
    f.edtManejoInicial->setText("103");
    // The ends are typed swapped; applying puts them in order, so the initial box reads 100
    // afterwards.
    f.edtManejoFinal->setText("100");   // swapped
    f.btnAplicarClick();
    EXPECT_EQ(f.edtManejoInicial->text(), "100");
    struct Case {
        qlonglong numero;
        const char* sexo;
    };
    const Case cases[] = {
        {n[0], "M"},        // 000101, first in number order
        {n[1], "M"},        // 000102
        {n[2], "M"},        // 000103 is in use: its stored sex, and the repeat is not reached either
        {n[3], "F"},        // 000104, outside the range
        {outros[0], "F"},   // repeats of 000101 and 000102
        {outros[1], "F"},
        {outros[2], "F"},   // repeat of 000103
    };
    // Only the first row in number order for each management number in 100 to 103 gets M. For
    // 000103 that first row is used, so it keeps its stored sex and the repeat is skipped as well.
    for (const Case& k : cases)
        EXPECT_EQ(valor(f, k.numero, "SEXO").toString(), k.sexo) << k.numero;
    // Nothing ticked: nothing changes.
    f.chkSexo->setChecked(false);
    f.BoxNSexo->setCurrentIndex(1);
    f.edtManejoInicial->setText("104");
    f.edtManejoFinal->setText("104");
    f.btnAplicarClick();
    EXPECT_EQ(valor(f, n[3], "SEXO").toString(), "F");
}

TEST_F(AnimaisCadastro, LotChosenForAllOrStoredLotKept)
{
    // Both lots belong to producer 1 on farm 10. The third lot belongs to the other pair and must
    // not be offered.
    const int loteAntigo =
        c.scalar("insert into lote (cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                 "values (10, 1, 'L1', 'ANTIGO', 'Pasto') returning id_lote").toInt();
    const int loteNovo =
        c.scalar("insert into lote (cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                 "values (10, 1, 'L2', 'NOVO', 'Curral') returning id_lote").toInt();
    c.scalar("insert into lote (cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
             "values (11, 2, 'L3', 'OUTRO PRODUTOR', 'Curral') returning id_lote");
    // Number n[0] already has the old lot stored before any save.
    c.execute("update animais set id_lote = :l where nro_sisbov = :n", {{"l", loteAntigo}, {"n", n[0]}});

    // The first round saves n[0] and n[1] with no lot chosen; the second chooses the new lot and
    // saves n[3] to n[5].
    for (bool comLote : {false, true}) {
        Tfrm_AnimaisCadastro f;
        f.show();
        escolherPar(f, 10, 1);
        valoresPadrao(f);
        if (comLote) {
            QList<int> oferecidos;
            FormScript forms;
            forms.then([&](QDialog* d) {
                // While the lot chooser is open it is filtered to producer 1 and farm 10. The
                // filter is cleared once the chooser closes.
                EXPECT_EQ(DM->Repasse.FiltroProprietario, "1");
                EXPECT_EQ(DM->Repasse.FiltroPropriedade, "10");
                for (int r = 0; r < DM->QryConsulta->recordCount(); ++r)
                    oferecidos << DM->QryConsulta->valueAt(r, DM->QryConsulta->fieldByName("ID_LOTE").index()).toInt();
                ASSERT_TRUE(DM->QryConsulta->locate("ID_LOTE", loteNovo));
                qobject_cast<PadraoConsulta*>(d)->btnSelecionarClick();
            });
            f.edtLoteClickBtn();
            EXPECT_EQ(oferecidos, (QList<int>{loteAntigo, loteNovo})) << "only the lots of this producer and farm";
            EXPECT_TRUE(DM->Repasse.FiltroProprietario.isEmpty());
            EXPECT_EQ(f.edtNLote->text(), QString::number(loteNovo));
            // The lot box shows the lot number and its notes, joined by " - ".
            EXPECT_EQ(f.edtLote->text(), "L2 - NOVO");
            carregar(f, n[3], n[5], false);
        } else {
            carregar(f, n[0], n[1], false);
        }
        PromptScript prompts;
        prompts.autoOk();
        prompts.answer(Prompt::Yes, QString("Registro(s) apto(s)"));
        f.btnSalvarClick();
        prompts.expectAllUsed();
    }
    struct Case {
        qlonglong numero;
        int lote;   // 0: none
    };
    // A number saved with no lot chosen keeps a lot it already had, and the chosen lot goes to
    // each saved number. Both the animal and the collection row must agree.
    const Case cases[] = {{n[0], loteAntigo}, {n[1], 0}, {n[3], loteNovo}, {n[5], loteNovo}};
    auto lote = [&](const char* tabela, qlonglong numero) {
        const QVariant v = c.scalar(QString("select id_lote from %1 where nro_sisbov = :n").arg(tabela), {{"n", numero}});
        // A null lot is read as 0 so that it can be compared with the cases.
        return v.isNull() ? 0 : v.toInt();
    };
    for (const Case& k : cases) {
        EXPECT_EQ(lote("animais", k.numero), k.lote) << k.numero;
        EXPECT_EQ(lote("coleta_animais", k.numero), k.lote) << k.numero;
    }
}

TEST_F(AnimaisCadastro, SpreadsheetExportAndImportRoundTrip)
{
    Tfrm_AnimaisCadastro f;
    listaCarregada(f);
    QTemporaryDir dir;

    // Export: the grid's columns under their titles.
    {
        PromptScript prompts;
        prompts.autoOk();
        // The first question is answered Yes, which exports; the import later answers No. Its
        // default button is Cancel.
        prompts.answer(Prompt::Yes, "<Sim> para Gerar um Arquivo Excel com os Animais abaixo listados");
        FileDialogScript files;
        files.choose(dir.filePath("Cadastro de Animais.xls"));
        f.btnExcelClick();
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::Cancel);
        ASSERT_EQ(files.shown().size(), 1u);
        EXPECT_EQ(files.shown()[0].caption, "Cadastrar Animais");
        EXPECT_EQ(files.shown()[0].fileName, "Cadastro de Animais.xls");
    }
    // The written file is found by the .xlsx pattern, even though a name ending in .xls was chosen
    // in the dialog.
    const QStringList escritos = QDir(dir.path()).entryList({"*.xlsx"});
    ASSERT_EQ(escritos.size(), 1);
    const SpreadsheetReadResult exportado = SpreadsheetReader::read(dir.filePath(escritos[0]));
    ASSERT_TRUE(exportado.ok) << exportado.error.toStdString();
    const SpreadsheetTable& t = exportado.table;
    QStringList titulos;
    for (int col = 0; col < t.columnCount(); ++col)
        titulos << t.text(0, col);
    EXPECT_EQ(titulos, (QStringList{QString("Nº Sisbov"), "MANEJO", "Nascimento", QString("Identificação"),
                                    QString("Raça Cód"), QString("Raça"), "Sexo"}));
    // One title row plus the ten listed numbers.
    ASSERT_EQ(t.rowCount(), 11);
    // Only the digits are kept before comparing, so any formatting of the number in the cell does
    // not matter.
    EXPECT_EQ(RotinasSisbov::SoNumeros(t.text(1, 0)), texto(n[0]));
    EXPECT_EQ(t.text(1, 2), "20/08/2023");

    // The user edits the sheet: new values for some rows, a bad date in one, a used number and an unknown one.
    SpreadsheetMemorySource editada;
    for (int col = 0; col < t.columnCount(); ++col)
        editada.addColumn(t.text(0, col), SpreadsheetSource::Kind::Auto);
    for (int r = 1; r < t.rowCount(); ++r) {
        QVariantList linha;
        for (int col = 0; col < t.columnCount(); ++col)
            linha << t.value(r, col);
        editada.addRow(linha);
    }
    // Maps a number to its data row in the copy: sheet row minus the title row, or -1 when the
    // number is absent.
    auto linhaDaPlanilha = [&](qlonglong numero) {
        for (int r = 1; r < t.rowCount(); ++r)
            if (RotinasSisbov::SoNumeros(t.text(r, 0)) == texto(numero))
                return r - 1;
        return -1;
    };
    editada.setCell(linhaDaPlanilha(n[0]), 2, QDate(2023, 1, 2));
    // A breed code with an empty description is imported with the description looked up, and
    // "Macho" becomes M.
    editada.setCell(linhaDaPlanilha(n[0]), 4, "AN");
    editada.setCell(linhaDaPlanilha(n[0]), 5, "");
    editada.setCell(linhaDaPlanilha(n[0]), 6, "Macho");
    editada.setCell(linhaDaPlanilha(n[1]), 2, "31/02/2023");   // no such day: the whole row is left alone
    editada.setCell(linhaDaPlanilha(n[1]), 6, "M");
    // The used number's sheet row asks for F; the import must keep its stored M.
    editada.setCell(linhaDaPlanilha(n[2]), 6, "F");            // used number: ignored
    editada.setCell(linhaDaPlanilha(n[3]), 3, "15/03/2024");
    // The identification date and a description typed by hand are both kept as written.
    editada.setCell(linhaDaPlanilha(n[3]), 5, "NELORE PO");
    // A number that is not in the list: the import adds no row for it, so the list stays at ten.
    editada.addRow({texto(sisbov(10599999999999LL)), "", QDate(2020, 1, 1), QVariant(), "", "", "M"});
    const QString arquivo = dir.filePath("editada.xlsx");
    ASSERT_TRUE(SpreadsheetWriter::write(editada, arquivo, {}).ok());

    PromptScript prompts;
    prompts.answer(Prompt::No, "<Não> para Importar a mesma lista editada manualmente");
    prompts.answer(Prompt::Ok, QString("Importação Finalizada."));
    FileDialogScript files;
    files.choose(arquivo);
    f.btnExcelClick();
    prompts.expectAllUsed();
    ASSERT_EQ(files.shown().size(), 1u);
    EXPECT_EQ(files.shown()[0].caption, "Importar Cadastro de Animais");
    EXPECT_TRUE(files.shown()[0].filter.contains("*.xlsx") && files.shown()[0].filter.contains("*.xls"));
    const QString aviso = prompts.shown().back().text;
    // The final notice names the row with the impossible date, and that row keeps all its old
    // values, sex included. Rows that imported cleanly are not named.
    EXPECT_TRUE(aviso.contains(texto(n[1])) && aviso.contains("31/02/2023")) << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(texto(n[0])));

    struct Case {
        qlonglong numero;
        QDate nascimento, identificacao;
        const char* raca;
        const char* descricao;
        const char* sexo;
    };
    const Case cases[] = {
        {n[0], QDate(2023, 1, 2), QDate(2024, 5, 20), "AN", "Aberdeen Angus", "M"},
        {n[1], QDate(2023, 8, 20), QDate(2024, 5, 20), "NE", "Nelore", "F"},
        {n[2], QDate(2022, 2, 1), QDate(2022, 9, 1), "AN", "Aberdeen Angus", "M"},
        {n[3], QDate(2023, 8, 20), QDate(2024, 3, 15), "NE", "NELORE PO", "F"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(valor(f, k.numero, "NASCIMENTO").toDate(), k.nascimento) << k.numero;
        EXPECT_EQ(valor(f, k.numero, "IDENTIFICACAO").toDate(), k.identificacao) << k.numero;
        EXPECT_EQ(valor(f, k.numero, "RACA").toString(), k.raca) << k.numero;
        EXPECT_EQ(valor(f, k.numero, "RACA_DESCRICAO").toString(), k.descricao) << k.numero;
        EXPECT_EQ(valor(f, k.numero, "SEXO").toString(), k.sexo) << k.numero;
    }
    EXPECT_EQ(f.MemTableAnimais->recordCount(), 10);
}

TEST_F(AnimaisCadastro, ImportReadsOldExcelWorkbooksAndAsksAboutMissingColumns)
{
    // The .xls fixture was saved by LibreOffice Calc with the grid's titles and three rows: the first number
    // (typed as a number) with birth 05/04/2023 and sex "Macho", the second (as text) with breed code "an",
    // the fourth with identification 29/02/2024 (date cells).
    Tfrm_AnimaisCadastro f;
    listaCarregada(f);

    // The fixture's directory comes from a build definition.
    const QString xls = QString(TELVA_TEST_DATA_DIR) + "/registers/test_AnimaisCadastro_planilha.xls";
    ASSERT_TRUE(QFile::exists(xls));
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, QString("Importação Finalizada."));
        // Calls the import directly, which skips the file dialog.
        ASSERT_TRUE(f.importarArquivo(xls));
        prompts.expectAllUsed();
    }
    EXPECT_EQ(valor(f, n[0], "SEXO").toString(), "M");
    EXPECT_EQ(valor(f, n[0], "NASCIMENTO").toDate(), QDate(2023, 4, 5));
    EXPECT_EQ(valor(f, n[1], "RACA").toString(), "AN");
    EXPECT_EQ(valor(f, n[1], "RACA_DESCRICAO").toString(), "Aberdeen Angus");
    EXPECT_EQ(valor(f, n[3], "IDENTIFICACAO").toDate(), QDate(2024, 2, 29));

    // Only "Nº Sisbov" and "Sexo" in the first two columns: 0 + 1 - 3 is below 15, so the screen asks.
    SpreadsheetMemorySource duas;
    duas.addColumn(QString("Nº Sisbov"), SpreadsheetSource::Kind::Sisbov);
    duas.addColumn("Sexo", SpreadsheetSource::Kind::Text);
    duas.addRow({texto(n[4]), "M"});
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("duas.xlsx");
    ASSERT_TRUE(SpreadsheetWriter::write(duas, arquivo, {}).ok());
    // Answering No to the columns question leaves n[4] female; answering Yes imports its M. The
    // question defaults to No.
    for (Prompt::Button resposta : {Prompt::No, Prompt::Yes}) {
        PromptScript prompts;
        prompts.answer(resposta, QString("Não há aparentemente colunas suficientes para importar"));
        if (resposta == Prompt::Yes)
            prompts.answer(Prompt::Ok, QString("Importação Finalizada."));
        ASSERT_TRUE(f.importarArquivo(arquivo));
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
        EXPECT_EQ(valor(f, n[4], "SEXO").toString(), resposta == Prompt::Yes ? "M" : "F");
    }

    // A file that is not a workbook is reported and changes nothing.
    QFile lixo(dir.filePath("lixo.xls"));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("not a workbook");
    lixo.close();
    PromptScript prompts;
    prompts.answer(Prompt::Ok);
    EXPECT_FALSE(f.importarArquivo(lixo.fileName()));
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
}

TEST_F(AnimaisCadastro, AWorkbookThatCrashesTheSpreadsheetLibraryLeavesTheListAsItWas)
{
    // planilha_danificada_1.xls differs from a sound workbook in two bytes and crashes the .xls library; it is
    // read in a process of its own, so the screen says the file could not be read and keeps its list.
    Tfrm_AnimaisCadastro f;
    f.show();
    escolherPar(f, 10, 1);
    valoresPadrao(f);
    carregar(f, n[0], n[9], true);
    // Summarises the four editable fields of every listed row, so the list can be compared before
    // and after the failed import.
    auto lista = [&] {
        QStringList linhas;
        for (int i = 0; i < 10; ++i)
            linhas << QStringLiteral("%1 %2 %3 %4")
                          .arg(valor(f, n[i], "NASCIMENTO").toDate().toString(Qt::ISODate),
                               valor(f, n[i], "IDENTIFICACAO").toDate().toString(Qt::ISODate),
                               valor(f, n[i], "RACA").toString(), valor(f, n[i], "SEXO").toString());
        return linhas;
    };
    const QStringList antes = lista();
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, QString("não pode ser lida"));
        EXPECT_FALSE(f.importarArquivo(QString(TELVA_TEST_DATA_DIR) + "/core/fixtures/planilha_danificada_1.xls"));
        prompts.expectAllUsed();
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
    }
    // The list is unchanged field by field after the error.
    EXPECT_EQ(lista(), antes);
    EXPECT_EQ(f.MemTableAnimais->recordCount(), 10);

    // The next workbook is read as ever.
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QString("Importação Finalizada."));
    // After the failed read, a sound workbook imports normally.
    ASSERT_TRUE(f.importarArquivo(QString(TELVA_TEST_DATA_DIR) + "/registers/test_AnimaisCadastro_planilha.xls"));
    EXPECT_EQ(valor(f, n[0], "SEXO").toString(), "M");
}

TEST_F(AnimaisCadastro, MonthBoxesFollowTheDates)
{
    Tfrm_AnimaisCadastro f;
    f.show();
    struct Case {
        QDate identificacao;
        int meses;
        QDate nascimento;   // that many calendar months earlier, clipped to the month's end
    };
    // 2024-03-31 minus one month has no 31st, so it clips to 2024-02-29; 2024-01-31 minus 13
    // months gives 2022-12-31.
    const Case cases[] = {
        {QDate(2024, 5, 20), 9, QDate(2023, 8, 20)},
        {QDate(2024, 3, 31), 1, QDate(2024, 2, 29)},
        {QDate(2024, 1, 31), 13, QDate(2022, 12, 31)},
    };
    // Both the loading panel and the grid panel are checked for each case, and both must derive
    // the same birth date.
    for (const Case& k : cases) {
        f.edtIdentificacao->setDate(k.identificacao);
        f.edtIdadeMeses->setText(QString::number(k.meses));
        f.edtIdadeMesesChange();
        EXPECT_EQ(f.edtNascimento->date(), k.nascimento);
        f.edtNIdentificacao->setDate(k.identificacao);
        f.edtNMesesNascimento->setText(QString::number(k.meses));
        f.edtNMesesNascimentoChange();
        EXPECT_EQ(f.edtNNascimento->date(), k.nascimento);
    }
    // Whole months by days over 30.4375: 2024-02-29 to 2024-03-31 is 31 days, one month; 30 days are none.
    struct Meses {
        QDate a, b;
        int meses;
    };
    // The order of the dates does not change the count. 2023-05-20 to 2024-05-20 spans 366 days,
    // 12.02 months, so 12. 2024-05-20 to 2023-05-21 spans 365 days, 11.99 months, so 11.
    const Meses meses[] = {{QDate(2024, 2, 29), QDate(2024, 3, 31), 1},
                           {QDate(2024, 3, 1), QDate(2024, 3, 31), 0},
                           {QDate(2023, 5, 20), QDate(2024, 5, 20), 12},
                           {QDate(2024, 5, 20), QDate(2023, 5, 21), 11}};
    for (const Meses& m : meses)
        EXPECT_EQ(Tfrm_AnimaisCadastro::mesesEntre(m.a, m.b), m.meses);
    // Leaving the birth date writes the months and keeps the typed date.
    f.edtIdentificacao->setDate(QDate(2024, 5, 20));
    // 2023-05-17 to 2024-05-20 spans 369 days, which is 12.12 months and so 12. Leaving the box
    // writes 12 without moving the date to the 20th.
    f.edtNascimento->setDate(QDate(2023, 5, 17));
    f.edtNascimentoExit();
    EXPECT_EQ(f.edtIdadeMeses->text(), "12");
    EXPECT_EQ(f.edtNascimento->date(), QDate(2023, 5, 17));
    // Changing the grid panel's dates writes its months.
    f.edtNIdentificacao->setDate(QDate(2024, 5, 20));
    // 2022-05-01 to 2024-05-20 spans 750 days, which is 24.64 months and so 24.
    f.edtNNascimento->setDate(QDate(2022, 5, 1));
    EXPECT_EQ(f.edtNMesesNascimento->text(), "24");
}

TEST_F(AnimaisCadastro, HelpPageOnTheConfiguredManualHost)
{
    struct Case {
        const char* manual;
        const char* esperado;
    };
    // An empty host gives an empty address. Otherwise the scheme, host and port are kept, any
    // configured path is dropped, and the manual page and anchor are appended.
    const Case cases[] = {
        {"", ""},
        {"https://manual.example.com/docs/index.htm", "https://manual.example.com/Telva-Eras/manual_telva_eras.htm#_Toc818609"},
        {"http://10.0.0.5:8080", "http://10.0.0.5:8080/Telva-Eras/manual_telva_eras.htm#_Toc818609"},
    };
    for (const Case& k : cases) {
        {
            // The settings object is scoped so that it writes the value when it is destroyed,
            // before the address is read.
            QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
            ini.setValue("Internet/Manual", k.manual);
        }
        EXPECT_EQ(ManualOnline::endereco("#_Toc818609"), k.esperado) << k.manual;
    }
    // Without a host the user is told where to set it.
    {
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        ini.setValue("Internet/Manual", "");
    }
    Tfrm_AnimaisCadastro f;
    PromptScript prompts;
    // With no host set, the help item shows a message naming the settings file.
    prompts.answer(Prompt::Ok, "Varnel.ini");
    f.sTitleBarItems1Click();
    prompts.expectAllUsed();
}

// The grid's search line only narrows what the grid shows: removing used numbers, importing a sheet,
// applying values to a range of management numbers, counting and saving all work on every listed number.
TEST_F(AnimaisCadastro, NarrowedSearchLineStillReachesEveryListedNumber)
{
    Tfrm_AnimaisCadastro f;
    listaCarregada(f);
    auto* busca = f.painelAnimais->searchLine();
    // Typing the first full number leaves exactly one row visible; the second lambda clears the
    // search and expects the full list again.
    auto estreitar = [&] {
        busca->clear();
        QTest::keyClicks(busca, texto(n[0]));
        ASSERT_EQ(f.MemTableAnimais->recordCount(), 1);
    };
    auto alargar = [&] {
        busca->clear();
        ASSERT_GT(f.MemTableAnimais->recordCount(), 1);
    };

    // "Retirar Números já Utilizados" removes both used numbers, though neither is shown.
    estreitar();
    QTest::mouseClick(f.btnExcluir, Qt::LeftButton);
    alargar();
    EXPECT_EQ(f.MemTableAnimais->recordCount(), 8);
    EXPECT_LT(linhaDe(f, n[2]), 0);
    EXPECT_LT(linhaDe(f, n[6]), 0);

    // A sheet that changes a hidden row.
    QTemporaryDir dir;
    SpreadsheetMemorySource planilha;
    for (const char* titulo : {"Nº Sisbov", "MANEJO", "Nascimento", "Identificação", "Raça Cód", "Raça", "Sexo"})
        planilha.addColumn(titulo, SpreadsheetSource::Kind::Auto);
    // The sheet row for n[5] is hidden by the search when the import runs.
    planilha.addRow({texto(n[5]), "", QDate(2023, 2, 3), QVariant(), "", "", "M"});
    const QString arquivo = dir.filePath("planilha.xlsx");
    ASSERT_TRUE(SpreadsheetWriter::write(planilha, arquivo, {}).ok());
    estreitar();
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Importação Finalizada.");
        ASSERT_TRUE(f.importarArquivo(arquivo));
        prompts.expectAllUsed();
    }
    // The management range 000104 to 000105 (n[3], n[4]) gets breed AN.
    f.chkRaca->setChecked(true);
    ASSERT_TRUE(f.BoxNRaca->setCode("AN"));
    f.edtManejoInicial->setText("104");
    f.edtManejoFinal->setText("105");
    QTest::mouseClick(f.btnAplicar, Qt::LeftButton);
    // Applying the range does not clear the user's search.
    EXPECT_EQ(f.MemTableAnimais->recordCount(), 1) << "the grid still shows what the user searched";
    alargar();
    EXPECT_EQ(valor(f, n[5], "SEXO").toString(), "M");
    EXPECT_EQ(valor(f, n[5], "NASCIMENTO").toDate(), QDate(2023, 2, 3));
    for (int i : {3, 4})
        EXPECT_EQ(valor(f, n[i], "RACA").toString(), "AN") << i;
    // Row n[1] lies outside 104 to 105 and keeps NE.
    EXPECT_EQ(valor(f, n[1], "RACA").toString(), "NE");

    // The save counts and registers all eight.
    estreitar();
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Há 8 Registro(s) apto(s) para cadastro");
    prompts.answer(Prompt::Ok, "Animais Salvos com Sucesso!");
    QTest::mouseClick(f.btnSalvar, Qt::LeftButton);
    prompts.expectAllUsed();
    EXPECT_EQ(contar("select count(*) from animais where origem = 'S' and status = 1"), 8);
    EXPECT_EQ(contar("select count(*) from coleta_animais"), 8);
    // Two animals have breed AN (n[3] and n[4]) and one has sex Macho (n[5]).
    EXPECT_EQ(contar("select count(*) from animais where raca = 'AN' and origem = 'S'"), 2);
    EXPECT_EQ(contar("select count(*) from animais where sexo = 'Macho' and origem = 'S'"), 1);
    EXPECT_TRUE(busca->text().isEmpty()) << "the next list is not hidden by the last search";
}

// The whole road driven through the widgets, as a user would: "Novo!", the chooser, the range typed in,
// the defaults chosen, "Adicionar!", one row changed by a double-click, "Salvar".
TEST_F(AnimaisCadastro, MainRoadThroughTheWidgets)
{
    Tfrm_AnimaisCadastro f;
    f.show();
    // Key clicks go to the focused widget, which needs the window to be active.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto* qtd = f.findChild<QLineEdit*>("edtQTD");
    ASSERT_NE(qtd, nullptr);
    // With both range boxes empty, the count reads "0".
    EXPECT_EQ(qtd->text(), "0") << "the count of an empty range";
    {
        FormScript forms;
        forms.then([&](QDialog* d) {
            ASSERT_TRUE(DM->QryConsulta->locate("COD_PROPRIEDADE;COD_PROPRIETARIO", {10, 1}));
            auto* selecionar = d->findChild<QPushButton*>("btnSelecionar");
            ASSERT_NE(selecionar, nullptr);
            QTest::mouseClick(selecionar, Qt::LeftButton);
        });
        QTest::mouseClick(f.findChild<QPushButton*>("btnNovo"), Qt::LeftButton);
        // Checks that the chooser callback actually ran while the click was being handled.
        EXPECT_EQ(forms.pending(), 0);
    }
    EXPECT_EQ(f.findChild<QLineEdit*>("edtProprietario")->text(), "ANA");
    // The offscreen platform does not give the activation back when a modal chooser closes.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto* inicial = f.findChild<QLineEdit*>("edtSisbovInicial");
    auto* final_ = f.findChild<QLineEdit*>("edtSisbovFinal");
    QTest::mouseClick(inicial, Qt::LeftButton);
    // Typing all 15 digits moves the focus to the final box by itself.
    QTest::keyClicks(inicial, texto(n[3]));
    EXPECT_TRUE(final_->hasFocus()) << "a full box moves on";
    // Completing the final number counts the range without leaving the box: n[3] to n[5] is 3
    // numbers.
    QTest::keyClicks(final_, texto(n[5]));
    EXPECT_EQ(qtd->text(), "3");
    auto* sexo = f.findChild<QComboBox*>("BoxSexo");
    sexo->setFocus();
    // Two Down presses go from the box's first entry to Fêmea.
    QTest::keyClick(sexo, Qt::Key_Down);
    QTest::keyClick(sexo, Qt::Key_Down);
    EXPECT_EQ(sexo->currentText(), "Fêmea");
    ASSERT_TRUE(f.findChild<TwoColumnComboBox*>("BoxRaca")->setCode("NE"));
    auto* tipo = f.findChild<QComboBox*>("BoxTipoEntrada");
    // COMPRA is saved as entry type 2, which the count at the end checks.
    tipo->setCurrentIndex(tipo->findText("COMPRA"));
    {
        PromptScript prompts;   // the three numbers are in stock: no question
        QTest::mouseClick(f.findChild<QPushButton*>("btnAdicionar"), Qt::LeftButton);
    }
    auto* grade = f.findChild<DBGrid*>("GridAnimais");
    ASSERT_EQ(grade->model()->rowCount(), 3);
    // Lets the view lay out its rows, so that the cell rectangle used below is valid.
    QApplication::processEvents();

    // A double-click on the second row applies the ticked sex.
    auto* chkSexo = f.findChild<QCheckBox*>("chkSexo");
    QTest::mouseClick(chkSexo, Qt::LeftButton, {}, QPoint(6, chkSexo->height() / 2));   // on its tick
    f.findChild<QComboBox*>("BoxNSexo")->setCurrentIndex(0);
    const QRect celula = grade->visualRect(grade->model()->index(1, 0));
    // A single click first makes the second row current, because the double-click handler works on
    // the current row.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
    EXPECT_EQ(valor(f, n[4], "SEXO").toString(), "M");

    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Há 3 Registro(s) apto(s) para cadastro");
    prompts.answer(Prompt::Ok, "Animais Salvos com Sucesso!");
    QTest::mouseClick(f.findChild<QPushButton*>("btnSalvar"), Qt::LeftButton);
    prompts.expectAllUsed();
    EXPECT_EQ(contar("select count(*) from animais where origem = 'S' and id_tipo_entrada = 2"), 3);
    EXPECT_EQ(contar("select count(*) from animais where nro_sisbov = :n and sexo = 'Macho'", {{"n", n[4]}}), 1);
    // After saving, the quantity box goes back to "0" and "Novo!" is enabled again.
    EXPECT_EQ(qtd->text(), "0");
    EXPECT_TRUE(f.findChild<QPushButton*>("btnNovo")->isEnabled());
}

// Another office computer is saving one of the listed numbers at this very moment: the save waits a
// moment, saves nothing, names that number and keeps the engine's text for the details; once the other
// user gives up, the list saves.
TEST_F(AnimaisCadastro, AnotherUserSavingTheSameNumberIsNamedAndNothingIsSaved)
{
    Tfrm_AnimaisCadastro f;
    listaCarregada(f);
    // A second connection with the same parameters plays the other computer.
    FbConnection outro;
    outro.setParams(c.params());
    outro.open();
    // The transaction stays open, so the changed row remains locked against the screen's own
    // update.
    auto tx = std::make_unique<Transaction>(outro);
    outro.execute("update animais set utilizado = 'USO' where nro_sisbov = :n", {{"n", n[4]}});
    // Shortens the wait on the locked row to one second, so the save gives up quickly.
    c.params().lockTimeoutSeconds = 1;
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Há 8 Registro(s)");
        prompts.answer(Prompt::Ok, "Outro usuário está gravando os mesmos números neste momento");
        f.btnSalvarClick();
        prompts.expectAllUsed();
        const Prompt::Request& m = prompts.shown().back();
        EXPECT_EQ(m.kind, Prompt::Kind::Error);
        EXPECT_TRUE(m.text.contains(texto(n[4]))) << m.text.toStdString();
        // The message names the blocked number, while the engine's statement text goes only into
        // the details.
        EXPECT_FALSE(m.text.contains("update")) << "the statement goes to the details";
        EXPECT_TRUE(m.details.contains("update ANIMAIS")) << m.details.toStdString();
    }
    EXPECT_EQ(contar("select count(*) from cadastros"), 0);
    // The number was never committed by the other user, so the grid still shows it as in stock.
    EXPECT_EQ(cor(f, linhaDe(f, n[4]), 0), kAzulCeu) << "not taken yet: still offered";
    // Rolling back releases the lock, and the same list then saves all eight numbers.
    tx->rollback();
    tx.reset();
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Há 8 Registro(s)");
    prompts.answer(Prompt::Ok, "Animais Salvos com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(contar("select count(*) from animais where origem = 'S'"), 8);
}
