// The death window driven as a user does: new notices of tagged and untagged animals, ranges, the pasted
// list, applying dates and causes, the date checks, the spreadsheet, saving and editing a saved notice.
#include "CaminhosTeste.h"
#include "MortesFixture.h"
#include "EscolhaTeste.h"
#include "GradeAnimaisTeste.h"
#include "core/SpreadsheetReader.h"
#include "core/SpreadsheetWriter.h"
#include "platform/SystemInfo.h"
#include "registers/choosers/Tfrm_ConsultaERASxProdutor.h"
#include "registers/deaths/Tfrm_AnimaisMortes.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/TwoColumnComboBox.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Sisbov numbers as decimal text, for typing them into edits and for comparing them with messages.
QString texto(qint64 n) { return QString::number(n); }

// F2 on a cell of the grid, the text typed into its editor and Enter, as the keyboard does it.
void digitarNaCelula(DBGrid* g, int linha, int coluna, const QString& t)
{
    g->setFocus();
    g->setCurrentIndex(g->model()->index(linha, coluna));
    QTest::keyClick(g, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr) << "no editor opened on the cell";
    QTest::keyClicks(editor, t);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits the editor's text on its next turn of the event loop.
    QApplication::processEvents();
}

} // namespace

class AnimaisMortes : public MortesFixture {
protected:
    void SetUp() override
    {
        MortesFixture::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
    }
    void TearDown() override { Clock::setFixed(QDateTime()); }

    // "Novo!" clicked, the pair 10 x 1 chosen, and the tag question answered (for untagged animals, the count
    // typed, and the warning that follows it when `aviso` is given).
    void novo(Tfrm_AnimaisMortes& f, bool comBrinco, const QString& quantidade = {}, const QString& aviso = {})
    {
        FormScript forms;
        forms.then(escolherProdutorPropriedade(10, 1));
        PromptScript prompts;
        prompts.answer(comBrinco ? Prompt::Yes : Prompt::No,
                       QString("Os Animais possuiam brinco de identificação para registrar a morte?"));
        if (!comBrinco)
            prompts.input(quantidade, QString("Informe a quantidade de animais sem brincos"));
        if (!aviso.isEmpty())
            prompts.answer(Prompt::Ok, aviso);
        clicar(f.btnNovo);
        prompts.expectAllUsed("novo");
    }
    // Sets both texts directly, without key events, unlike digitar.
    void faixa(Tfrm_AnimaisMortes& f, const QString& inicial, const QString& final_)
    {
        f.edtSisbovInicial->setText(inicial);
        f.edtSisbovFinal->setText(final_);
    }
    // Ticks the date and the cause and sets them.
    void marcar(Tfrm_AnimaisMortes& f, const QDate& data, const QString& causa = "Septicemia")
    {
        f.chkData->setChecked(true);
        f.edtDataMorte->setDate(data);
        f.chkCausa->setChecked(true);
        const int i = f.BoxCausa->findText(causa, Qt::MatchContains);
        ASSERT_GT(i, 0) << causa.toStdString();
        f.BoxCausa->setCurrentIndex(i);
    }
    // Returns an invalid QVariant for a number that is not listed, so isNull checks also pass for
    // missing rows.
    static QVariant valor(Tfrm_AnimaisMortes& f, qint64 numero, const char* campo)
    {
        const int r = f.MemTableAnimais->find("NRO_SISBOV", {qlonglong(numero)});
        return r < 0 ? QVariant() : f.MemTableAnimais->valueAt(r, f.MemTableAnimais->fieldByName(campo).index());
    }
    // Reads column 0 of each record in table order, which the tests take to be NRO_SISBOV.
    static QList<qint64> listados(Tfrm_AnimaisMortes& f)
    {
        QList<qint64> r;
        for (int i = 0; i < f.MemTableAnimais->recordCount(); ++i)
            r << f.MemTableAnimais->valueAt(i, 0).toLongLong();
        return r;
    }
    // The saved notice's numbers, causes and dates.
    QStringList gravados()
    {
        QStringList r;
        for (const QVariantList& l : c.rows("select nro_sisbov, tipo, causa, data_morte, sexo, idade from mortes_animais "
                                            "order by nro_sisbov"))
            r << emTexto(l).join('|');
        return r;
    }
};

TEST_F(AnimaisMortes, MainRoadRecordsTheDeathOfFourTaggedAnimals)
{
    Tfrm_AnimaisMortes f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Registro de Mortes");
    EXPECT_FALSE(f.grpCabecalho->isEnabled());
    EXPECT_FALSE(f.grpFaixa->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_FALSE(f.edtNMorte->isVisible());
    EXPECT_EQ(f.dtpComunicado->date(), QDate(2024, 5, 20));
    EXPECT_EQ(f.BoxCausa->itemText(0), "Tipo;Causa;");
    // 44 = the heading row plus 43 causes.
    EXPECT_EQ(f.BoxCausa->count(), 44) << "the heading and the 43 shipped causes";

    novo(f, true);
    EXPECT_EQ(f.edtProprietario->text(), "ANA");
    EXPECT_EQ(f.edtIDSisbov->text(), "1234");
    EXPECT_FALSE(f.grpCabecalho->isEnabled());
    EXPECT_TRUE(f.grpFaixa->isEnabled());
    // Ten animals of the pair are available.
    EXPECT_EQ(f.QryNumeros->recordCount(), 10) << "the living animals of the pair only";

    digitar(f.edtSisbovInicial, texto(n[1]));
    digitar(f.edtSisbovFinal, texto(n[3]));
    clicar(f.btnAdicionar);
    // The range is inclusive at both ends: n[1] to n[3] adds three rows.
    EXPECT_EQ(listados(f), n.mid(1, 3));
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    ASSERT_TRUE(f.QryNumeros->locate("NRO_SISBOV", qlonglong(n[7])));
    // A double click on the available list adds that one animal along with its sex, breed and
    // management number.
    duploCliqueLinha(f.GridNumeros, f.QryNumeros->row());
    EXPECT_EQ(listados(f), QList<qint64>({n[1], n[2], n[3], n[7]}));
    EXPECT_EQ(valor(f, n[7], "SEXO").toString(), "M");
    EXPECT_EQ(valor(f, n[7], "RACA_DESCRICAO").toString(), "Nelore");
    // The management number is the six digits starting at index 8 of the number's decimal text.
    EXPECT_EQ(valor(f, n[7], "MANEJO").toString(), texto(n[7]).mid(8, 6));

    marcar(f, QDate(2024, 5, 18));
    // The management range 1 to 999999 reaches every listed row, so all four rows get the ticked
    // values.
    digitar(f.edtManejoInicial, "1");
    digitar(f.edtManejoFinal, "999999");
    clicar(f.btnAplicar);
    for (qint64 x : {n[1], n[2], n[3], n[7]}) {
        EXPECT_EQ(valor(f, x, "Data_Morte").toDate(), QDate(2024, 5, 18));
        // Picking the cause Septicemia also sets the row's type, here SACRIFÍCIO.
        EXPECT_EQ(valor(f, x, "Tipo_Morte").toString(), QString("SACRIFÍCIO"));
        EXPECT_EQ(valor(f, x, "Causa").toString(), "Septicemia");
    }
    digitar(f.edtDestino, "enterrado na fazenda");
    // Typed text is turned into capitals as it is entered.
    EXPECT_EQ(f.edtDestino->text(), "ENTERRADO NA FAZENDA");
    guardarTela(&f, "registro_de_mortes");

    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Há 4 Registro(s) apto(s) para cadastro, deseja continuar?");
    prompts.answer(Prompt::Ok, "Animais Mortos com Sucesso!\r\n\r\nNº do Lote de Morte de Animais = ");
    clicar(f.btnSalvar);
    prompts.expectAllUsed();
    // The confirmation defaults to No, so pressing Enter by mistake saves nothing.
    EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
    EXPECT_EQ(prompts.shown()[1].title, "Registro de Mortes");
    const int id = contar("select max(id) from mortes");
    // The success message ends with the new notice's id, read back here as max(id).
    EXPECT_TRUE(prompts.shown()[1].text.endsWith(texto(id)));
    EXPECT_EQ(emTexto(c.rows("select data, destino from mortes").value(0)), QStringList({"2024-05-20", "ENTERRADO NA FAZENDA"}));
    EXPECT_EQ(gravados().size(), 4);
    for (qint64 x : {n[1], n[2], n[3], n[7]})
        EXPECT_EQ(status(x), 3);
    EXPECT_EQ(status(n[0]), 1);
    // Back to idle, ready for the next notice.
    EXPECT_TRUE(f.MemTableAnimais->isEmpty());
    EXPECT_TRUE(f.btnNovo->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_EQ(f.edtDestino->text(), "ENTERRADO NA FAZENDA") << "kept for the next notice";
}

TEST_F(AnimaisMortes, UntaggedAnimalsAreEnteredAsACountWithSexAndAgeTypedInTheGrid)
{
    Tfrm_AnimaisMortes f;
    f.show();
    // Answering No to the tag question asks for a count. Three untagged animals get pseudo-numbers
    // 1, 2 and 3, and the number range stays off.
    novo(f, false, "3");
    EXPECT_TRUE(f.semBrinco());
    EXPECT_FALSE(f.grpFaixa->isEnabled());
    EXPECT_EQ(listados(f), QList<qint64>({1, 2, 3}));
    EXPECT_TRUE(f.GridAnimais->visibleFields().contains("IDADE"));
    // Sex and age typed into the grid: letters become capitals, anything but M or F is not taken.
    const int colSexo = f.GridAnimais->datasetModel()->columnOfField("SEXO");
    const int colIdade = f.GridAnimais->datasetModel()->columnOfField("IDADE");
    const struct {
        int linha;
        QString sexo, idade;
        QString esperadoSexo;
    } digitados[] = {{0, "f", "7", "F"}, {1, "m", "15", "M"}, {2, "x", "30", ""}};
    for (const auto& d : digitados) {
        digitarNaCelula(f.GridAnimais, d.linha, colSexo, d.sexo);
        digitarNaCelula(f.GridAnimais, d.linha, colIdade, d.idade);
        // post commits the edited record before valor reads it back.
        f.MemTableAnimais->post();
        EXPECT_EQ(valor(f, d.linha + 1, "SEXO").toString(), d.esperadoSexo) << d.linha;
        EXPECT_EQ(valor(f, d.linha + 1, "iDADE").toString(), d.idade) << d.linha;
    }
    // A date before anything an animal could have: pseudo-numbers are never checked against a register row.
    marcar(f, QDate(2001, 1, 1), "Afogamento");
    // A click then a double click on each row applies the ticked date and cause to that row only.
    for (int linha = 0; linha < 3; ++linha) {
        QApplication::processEvents();   // the grid lays its rows out again after each change
        clicarLinha(f.GridAnimais, linha);
        duploCliqueLinha(f.GridAnimais, linha);
    }
    guardarTela(&f, "registro_de_mortes_sem_brinco");
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Há 3 Registro(s) apto(s)");
    prompts.answer(Prompt::Ok, "Animais Mortos com Sucesso!");
    clicar(f.btnSalvar);
    prompts.expectAllUsed();
    const QString tipo = QString("NATURAL");
    const QString causa = tipo + "|Afogamento/Atolamento|2001-01-01|";
    // Row 3's sex is empty between the pipes, because "x" was refused.
    EXPECT_EQ(gravados(), QStringList({"1|" + causa + "F|7", "2|" + causa + "M|15", "3|" + causa + "|30"}));
}

TEST_F(AnimaisMortes, TheCountOfUntaggedAnimalsStaysBelow9999)
{
    const struct {
        QString digitado;
        int linhas;
        bool aviso;
    } casos[] = {{"9998", 9998, false}, {"9999", 0, true}, {"0", 0, false}, {"2a", 0, false}, {"", 0, false}};
    for (const auto& caso : casos) {
        // A new window for each case, so each starts idle with an empty list.
        Tfrm_AnimaisMortes f;
        f.show();
        novo(f, false, caso.digitado, caso.aviso ? QString("Informe no máximo 9998 animais sem brinco") : QString());
        EXPECT_EQ(f.MemTableAnimais->recordCount(), caso.linhas) << caso.digitado.toStdString();
        if (caso.linhas) {
            // Pseudo-numbers run from 1 as in the three-animal test, so the last of 9998 rows is
            // expected to equal kMaximoSemBrinco.
            EXPECT_EQ(listados(f).last(), Mortes::kMaximoSemBrinco);
        }
    }
}

TEST_F(AnimaisMortes, ADateOnTheBirthOrIdentificationDateOrAfterTodayIsRefusedAndTheRowKeepsWhatItHad)
{
    Tfrm_AnimaisMortes f;
    f.show();
    novo(f, true);
    faixa(f, texto(n[0]), texto(n[1]));
    f.btnAdicionarClick();
    marcar(f, QDate(2024, 5, 2));
    duploCliqueLinha(f.GridAnimais, 0);
    // This good date and the cause Septicemia are what every refused change below must leave
    // untouched.
    ASSERT_EQ(valor(f, n[0], "Data_Morte").toDate(), QDate(2024, 5, 2));

    // Each date equals n[0]'s birth date or identification date, or falls one day after the fixed
    // today, and each case names the limit it broke.
    for (const auto& [data, texto_] :
         {std::pair{QDate(2023, 1, 10), "Data da Morte Menor que a Data de Nascimento: 10/01/2023"},
          std::pair{QDate(2023, 3, 1), "Data da Morte Menor que a Data de Identificação: 01/03/2023"},
          std::pair{QDate(2024, 5, 21), "Data da Morte Maior que a Data de Hoje: 20/05/2024"}}) {
        marcar(f, data, "Descarga");
        PromptScript prompts;
        prompts.answer(Prompt::Ok, QString::fromUtf8(texto_));
        duploCliqueLinha(f.GridAnimais, 0);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Warning);
        EXPECT_EQ(valor(f, n[0], "Data_Morte").toDate(), QDate(2024, 5, 2));
        EXPECT_EQ(valor(f, n[0], "Causa").toString(), "Septicemia") << "the whole change is abandoned";
    }
    // The range apply gathers the refusals into one box.
    c.execute("update animais set data_nasc = '2024-01-01' where nro_sisbov = :n", {{"n", qlonglong(n[1])}});
    marcar(f, QDate(2023, 12, 1), "Descarga");
    // With the number range empty, the management range 1 to 999999 picks the rows instead.
    faixa(f, {}, {});
    f.edtManejoInicial->setText("1");
    f.edtManejoFinal->setText("999999");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QString("A data de morte não foi aplicada a estes animais:"));
    clicar(f.btnAplicar);
    prompts.expectAllUsed();
    ASSERT_EQ(prompts.shown().size(), 1u);
    // The single box names each refused animal with its reason, so one warning stands for all the
    // rows the apply refused.
    EXPECT_TRUE(prompts.shown()[0].text.contains(texto(n[1]) + ": Data da Morte Menor que a Data de Nascimento: 01/01/2024"));
    EXPECT_FALSE(prompts.shown()[0].text.contains(texto(n[0])));
    EXPECT_EQ(valor(f, n[0], "Data_Morte").toDate(), QDate(2023, 12, 1));
    EXPECT_TRUE(valor(f, n[1], "Data_Morte").isNull());
}

// A double click applies the ticked date and cause once wherever it lands on the row: on the number, which
// cannot be typed over, or on the date, the type or the cause, which can.
TEST_F(AnimaisMortes, ADoubleClickOnAnyCellOfARowAppliesTheTickedValuesOnce)
{
    Tfrm_AnimaisMortes f;
    f.show();
    novo(f, true);
    faixa(f, texto(n[0]), texto(n[4]));
    f.btnAdicionarClick();
    ASSERT_EQ(f.MemTableAnimais->recordCount(), 5);
    marcar(f, QDate(2024, 5, 2));
    // The lambda is the check run on each row the helper double-clicks: the ticked date and cause
    // must be there.
    conferirDuplosCliques(
        f.GridAnimais, f.MemTableAnimais, n[4], [&] { f.GridAnimaisDblClick(); },
        {{n[0], "NRO_SISBOV", false}, {n[1], "Data_Morte", true}, {n[2], "Tipo_Morte", true}, {n[3], "Causa", true}},
        [&](qint64 numero) {
            EXPECT_EQ(valor(f, numero, "Data_Morte").toDate(), QDate(2024, 5, 2));
            EXPECT_EQ(valor(f, numero, "Causa").toString(), "Septicemia");
        });
}

TEST_F(AnimaisMortes, ManagementRangeGivenBackwardsIsSwappedAndAppliedToThoseRowsOnly)
{
    Tfrm_AnimaisMortes f;
    f.show();
    novo(f, true);
    faixa(f, texto(n[0]), texto(n[9]));
    f.btnAdicionarClick();
    ASSERT_EQ(f.MemTableAnimais->recordCount(), 10);
    marcar(f, QDate(2024, 5, 2));
    f.edtManejoInicial->setText("105");
    f.edtManejoFinal->setText("103");
    // 105 to 103 is swapped to 103 to 105, which must reach exactly n[2] to n[4], as the loop
    // below expects.
    clicar(f.btnAplicar);
    EXPECT_EQ(f.edtManejoInicial->text(), "103");
    EXPECT_EQ(f.edtManejoFinal->text(), "105");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(valor(f, n[i], "Data_Morte").isNull(), i < 2 || i > 4) << i;
    // Only the apt rows are counted and saved.
    PromptScript prompts;
    // Rows without a date are not apt: 3 of the 10 listed rows are counted and saved, and n[5]
    // stays alive.
    prompts.answer(Prompt::Yes, "Há 3 Registro(s) apto(s)");
    prompts.answer(Prompt::Ok, "Animais Mortos com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(gravados().size(), 3);
    EXPECT_EQ(status(n[5]), 1);
}

TEST_F(AnimaisMortes, RangesAddAndRemoveByNumberOrManagementNumberWithoutWalkingThem)
{
    Tfrm_AnimaisMortes f;
    f.show();
    novo(f, true);
    // The registry's whole numbering: the animals come from the database, not from ten billion lookups.
    faixa(f, "105000000000000", "105999999999999");
    f.btnAdicionarClick();
    EXPECT_EQ(listados(f), n);
    // Six-digit bounds are read as management numbers: 103 to 105 removes n[2], n[3] and n[4].
    faixa(f, "000103", "000105");
    clicar(f.btnExcluir);
    EXPECT_EQ(listados(f), QList<qint64>({n[0], n[1], n[5], n[6], n[7], n[8], n[9]}));
    // A backwards number range still removes n[6] to n[9].
    faixa(f, texto(n[9]), texto(n[6]));
    f.btnExcluirClick();
    EXPECT_EQ(listados(f), QList<qint64>({n[0], n[1], n[5]}));
    faixa(f, "000104", "000104");
    f.btnAdicionarClick();
    // The list stays in number order: n[3] goes back between n[1] and n[5].
    EXPECT_EQ(listados(f), QList<qint64>({n[0], n[1], n[3], n[5]}));
    // Removing the last rows leaves "Morte de Animais" and "Salvar" off.
    faixa(f, "000000", "999999");
    f.btnExcluirClick();
    EXPECT_TRUE(f.MemTableAnimais->isEmpty());
    EXPECT_FALSE(f.grpAnimaisEdicao->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
}

TEST_F(AnimaisMortes, APastedListAddsTheAvailableAnimalsItNames)
{
    Tfrm_AnimaisMortes f;
    f.show();
    novo(f, true);
    // The first number in each line is taken. The line without a number, the other farm's animal
    // and the animal already dead are skipped, and n[2], named twice, is added once.
    SystemInfo::setClipboardText(QString("Brinco %1 morto em 12/03/2024\r\n"
                                         "sem numero nenhum\r\n"
                                         "%2\n"
                                         "%3 de outra fazenda\n"
                                         "%4 ja morto\n"
                                         "%1 outra vez\n")
                                     .arg(texto(n[2]), texto(n[5]), texto(outraFazenda), texto(jaMorto)));
    // The rest of the test stops when the platform gives no clipboard text back.
    ASSERT_FALSE(SystemInfo::clipboardText().isEmpty()) << "no clipboard here";
    clicar(f.btn_Magic);
    EXPECT_EQ(listados(f), QList<qint64>({n[2], n[5]}));
    EXPECT_TRUE(f.btnSalvar->isEnabled());
}

TEST_F(AnimaisMortes, SpreadsheetExportedAndReadBackAndAnOldExcelFile)
{
    Tfrm_AnimaisMortes f;
    f.show();
    novo(f, true);
    faixa(f, texto(n[0]), texto(n[4]));
    f.btnAdicionarClick();
    QTemporaryDir dir;
    {
        FileDialogScript files;
        files.choose(dir.filePath("mortes.xlsx"));
        PromptScript prompts;
        // Yes to the question writes the list to a sheet; the dialog suggests "Morte de Animais"
        // as the file name.
        prompts.answer(Prompt::Yes, "<Sim> para Gerar um Arquivo Excel com os Animais abaixo listados");
        prompts.autoOk();
        clicar(f.btnExcel);
        ASSERT_EQ(files.shown().size(), 1u);
        EXPECT_EQ(files.shown()[0].fileName, "Morte de Animais");
    }
    // The exported sheet, filled in by hand as the user would, comes back into the list.
    SpreadsheetReadResult lido = SpreadsheetReader::read(dir.filePath("mortes.xlsx"));
    ASSERT_TRUE(lido.ok) << lido.error.toStdString();
    SpreadsheetTable& t = lido.table;
    // Columns are found by their header text rather than by position.
    int cData = -1, cTipo = -1, cCausa = -1;
    for (int col = 0; col < t.columnCount(); ++col) {
        if (t.text(0, col) == "Data")
            cData = col;
        if (t.text(0, col) == "Tipo")
            cTipo = col;
        if (t.text(0, col) == "Causa")
            cCausa = col;
    }
    ASSERT_GE(cData, 0);
    SpreadsheetMemorySource volta;
    for (int col = 0; col < t.columnCount(); ++col)
        volta.addColumn(t.text(0, col), col == cData ? SpreadsheetSource::Kind::Date : SpreadsheetSource::Kind::Text);
    for (int r = 1; r < t.rowCount(); ++r) {
        QVariantList linha;
        for (int col = 0; col < t.columnCount(); ++col)
            linha << t.value(r, col);
        // Sheet row r belongs to n[r-1] and gets 2024-05-(1+r): r=1 gives n[0] 02/05 and r=5 gives
        // n[4] 06/05. Row 3 (n[2]) gets an impossible date instead.
        linha[cData] = r == 3 ? QVariant("31/02/2024") : QVariant(QDate(2024, 5, 1 + r));
        linha[cTipo] = "NATURAL";
        // Row 2 (n[1]) gets a cause of 100 characters, longer than its column.
        linha[cCausa] = r == 2 ? QString(100, QChar('B')) : QString("Descarga");
        volta.addRow(linha);
    }
    ASSERT_TRUE(SpreadsheetWriter::write(volta, dir.filePath("editada.xlsx"), {}).ok());
    {
        FileDialogScript files;
        files.choose(dir.filePath("editada.xlsx"));
        PromptScript prompts;
        // No to the same question reads a sheet in instead of writing one.
        prompts.answer(Prompt::No, "<Sim> para Gerar um Arquivo Excel");
        prompts.answer(Prompt::Ok, QString("Importação Finalizada."));
        clicar(f.btnExcel);
        prompts.expectAllUsed();
        const QString aviso = prompts.shown()[1].text;
        EXPECT_TRUE(aviso.contains(QString("Linha 3 (%1)").arg(texto(n[1])))) << "the cause cut to its column";
        EXPECT_TRUE(aviso.contains(QString("Linha 4 (%1): data \"31/02/2024\" inválida").arg(texto(n[2]))));
    }
    EXPECT_EQ(valor(f, n[0], "Data_Morte").toDate(), QDate(2024, 5, 2));
    EXPECT_EQ(valor(f, n[0], "Causa").toString(), "Descarga");
    EXPECT_EQ(valor(f, n[1], "Causa").toString(), QString(Mortes::kTamanhoCausa, QChar('B')));
    // The invalid date leaves n[2] without a date, and the other rows of the sheet are still read.
    EXPECT_TRUE(valor(f, n[2], "Data_Morte").isNull());
    EXPECT_EQ(valor(f, n[4], "Data_Morte").toDate(), QDate(2024, 5, 6));

    // An Excel 97 file: n[0] and n[4] are listed or available, the third number belongs to nobody here.
    f.MemTableAnimais->emptyTable();
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, QString("Importação Finalizada."));
        // Only n[0] and n[4] are expected listed; the file's third number matches no animal here
        // and adds no row.
        ASSERT_TRUE(f.importarArquivo(QString(TELVA_TEST_DATA_DIR) + "/registers/test_AnimaisMortes_planilha.xls"));
        prompts.expectAllUsed();
    }
    EXPECT_EQ(listados(f), QList<qint64>({n[0], n[4]}));
    EXPECT_EQ(valor(f, n[0], "Data_Morte").toDate(), QDate(2024, 5, 2));
    EXPECT_EQ(valor(f, n[4], "Data_Morte").toDate(), QDate(2024, 5, 3));
    EXPECT_EQ(valor(f, n[4], "Tipo_Morte").toString(), "ACIDENTAL");
    EXPECT_EQ(valor(f, n[4], "Causa").toString(), "Raio");
}

TEST_F(AnimaisMortes, ASheetWithoutTheCauseColumnAsksAndThenReadsNothing)
{
    Tfrm_AnimaisMortes f;
    f.show();
    novo(f, true);
    faixa(f, texto(n[0]), texto(n[0]));
    f.btnAdicionarClick();
    SpreadsheetMemorySource tres;
    tres.addColumn(QString("Nº Sisbov"), SpreadsheetSource::Kind::Sisbov);
    tres.addColumn("Data", SpreadsheetSource::Kind::Date);
    tres.addColumn("Tipo", SpreadsheetSource::Kind::Text);
    tres.addRow({texto(n[0]), QDate(2024, 5, 2), "NATURAL"});
    QTemporaryDir dir;
    ASSERT_TRUE(SpreadsheetWriter::write(tres, dir.filePath("tres.xlsx"), {}).ok());
    // No stops the import; Yes goes on to "Importação Finalizada."; in both cases the default is
    // No and n[0] stays without a date.
    for (Prompt::Button resposta : {Prompt::No, Prompt::Yes}) {
        PromptScript prompts;
        prompts.answer(resposta, QString("Não há aparentemente colunas suficientes para importar, tentar assim mesmo?"));
        if (resposta == Prompt::Yes)
            prompts.answer(Prompt::Ok, QString("Importação Finalizada."));
        ASSERT_TRUE(f.importarArquivo(dir.filePath("tres.xlsx")));
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
        EXPECT_TRUE(valor(f, n[0], "Data_Morte").isNull());
    }
}

TEST_F(AnimaisMortes, ACauseTypedIntoTheGridIsCappedToItsColumn)
{
    Tfrm_AnimaisMortes f;
    f.show();
    novo(f, true);
    faixa(f, texto(n[0]), texto(n[0]));
    f.btnAdicionarClick();
    const int col = f.GridAnimais->datasetModel()->columnOfField("Causa");
    // 120 lowercase letters come back as kTamanhoCausa capitals.
    digitarNaCelula(f.GridAnimais, 0, col, QString(120, QChar('c')));
    f.MemTableAnimais->post();
    EXPECT_EQ(valor(f, n[0], "Causa").toString(), QString(Mortes::kTamanhoCausa, QChar('C')));
}

TEST_F(AnimaisMortes, EditingANoticeKeepsItsPhotosAndBringsRemovedAnimalsBackToLife)
{
    // A saved notice of three dead animals, with a photo on n[0]'s row, to be opened for editing.
    const int id = Mortes::gravar(c, notificacao({morto(n[0]), morto(n[1]), morto(n[2])}));
    const QByteArray foto = imagemDeTeste(30, 20);
    Mortes::gravarFoto(c, idLinha(id, n[0]), foto);
    // The death search leaves the notice current in the shared search query.
    DM->QryPesquisa->setSql("select m.ID from MORTES m");
    DM->QryPesquisa->open();
    Tfrm_AnimaisMortes f;
    f.show();
    // A notice current in the search query opens the window in edit mode: its number is shown,
    // "Novo!" and "Cancelar" are off, and the range is on.
    EXPECT_TRUE(f.editando());
    EXPECT_TRUE(f.edtNMorte->isVisible());
    EXPECT_EQ(f.edtNMorte->text(), texto(id));
    EXPECT_EQ(f.edtDestino->text(), "ENTERRADO");
    EXPECT_EQ(f.dtpComunicado->date(), QDate(2024, 5, 3));
    EXPECT_EQ(listados(f), n.mid(0, 3));
    EXPECT_EQ(valor(f, n[1], "Causa").toString(), "Septicemia");
    EXPECT_FALSE(f.btnNovo->isEnabled());
    EXPECT_FALSE(f.btnCancelar->isEnabled());
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    EXPECT_TRUE(f.grpFaixa->isEnabled());

    ASSERT_TRUE(f.MemTableAnimais->locate("NRO_SISBOV", qlonglong(n[2])));
    // Removing n[2] from an edited notice and saving gives it status 1 again, keeps n[0]'s photo
    // and keeps a single MORTES row.
    clicar(f.btnRemover);
    EXPECT_EQ(listados(f), n.mid(0, 2));
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Há 2 Registro(s) apto(s)");
    prompts.answer(Prompt::Ok, "Animais Mortos com Sucesso!\r\n\r\nNº do Lote de Morte de Animais = " + texto(id));
    clicar(f.btnSalvar);
    prompts.expectAllUsed();
    EXPECT_EQ(f.result(), QDialog::Accepted) << "an edited notice closes the window";
    EXPECT_EQ(c.scalar("select foto_brinco from mortes_animais where nro_sisbov = :n", {{"n", qlonglong(n[0])}})
                  .toByteArray(),
              foto);
    EXPECT_EQ(status(n[2]), 1);
    EXPECT_EQ(status(n[0]), 3);
    EXPECT_EQ(contar("select count(*) from mortes"), 1);
}

TEST_F(AnimaisMortes, ASentNoticeDoesNotOpenForEditing)
{
    const int id = Mortes::gravar(c, notificacao({morto(n[0])}));
    // A protocol number on the notice marks it as sent.
    c.execute("update mortes set id_prot = 12 where id = :id", {{"id", id}});
    DM->QryPesquisa->setSql("select m.ID from MORTES m");
    DM->QryPesquisa->open();
    Tfrm_AnimaisMortes f;
    // The warning appears while the window is shown, so the answer must be scripted before show().
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QString("já foi enviada ao Protocolo Digital (protocolo 12)"));
    f.show();
    prompts.expectAllUsed();
    // waitUntil, because the window may close only after show() returns.
    EXPECT_TRUE(waitUntil([&] { return !f.isVisible(); }));
    EXPECT_TRUE(f.MemTableAnimais->isEmpty());
}

TEST_F(AnimaisMortes, ManagementRangeReachesTheRowsThatCarryItWhateverOrderTheyWereListedIn)
{
    Tfrm_AnimaisMortes f;
    f.show();
    novo(f, true);
    // Picked one by one out of number order: the list is shown in number order, kept in the order picked.
    for (qint64 x : {n[7], n[2], n[5]}) {
        ASSERT_TRUE(f.QryNumeros->locate("NRO_SISBOV", qlonglong(x)));
        duploCliqueLinha(f.GridNumeros, f.QryNumeros->row());
    }
    ASSERT_EQ(listados(f), QList<qint64>({n[2], n[5], n[7]}));
    auto manejo = [](qint64 x) { return texto(x).mid(8, 6); };
    const struct {
        qint64 inicial, final_;
        QDate data;
    } faixas[] = {{n[2], n[2], QDate(2024, 5, 18)}, {n[5], n[7], QDate(2024, 5, 19)}};
    for (const auto& k : faixas) {
        marcar(f, k.data);
        f.edtManejoInicial->setText(manejo(k.inicial));
        f.edtManejoFinal->setText(manejo(k.final_));
        clicar(f.btnAplicar);
    }
    EXPECT_EQ(valor(f, n[2], "Data_Morte").toDate(), QDate(2024, 5, 18));
    EXPECT_EQ(valor(f, n[5], "Data_Morte").toDate(), QDate(2024, 5, 19));
    EXPECT_EQ(valor(f, n[7], "Data_Morte").toDate(), QDate(2024, 5, 19));
}

TEST_F(AnimaisMortes, RowsTheSearchLineHidesAreNeitherListedTwiceNorLeftOutOfTheSave)
{
    Tfrm_AnimaisMortes f;
    f.show();
    novo(f, true);
    faixa(f, texto(n[0]), texto(n[4]));
    f.btnAdicionarClick();
    marcar(f, QDate(2024, 5, 18));
    digitar(f.edtManejoInicial, "1");
    digitar(f.edtManejoFinal, "999999");
    clicar(f.btnAplicar);
    QLineEdit* busca = f.painelAnimais->searchLine();
    digitar(busca, "nenhum assim");
    ASSERT_TRUE(f.MemTableAnimais->isEmpty()) << "the search hides every row";

    // The hidden animals are listed already: the farm's list, a pasted list and a range add none again.
    ASSERT_TRUE(f.QryNumeros->locate("NRO_SISBOV", qlonglong(n[1])));
    duploCliqueLinha(f.GridNumeros, f.QryNumeros->row());
    SystemInfo::setClipboardText(texto(n[2]) + "\n" + texto(n[3]) + "\n");
    clicar(f.btn_Magic);
    clicar(f.btnAdicionar);
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    busca->clear();
    // Once the filter is cleared, each of n[0] to n[4] appears exactly once.
    EXPECT_EQ(listados(f), n.mid(0, 5)) << "each animal once";

    // Saved with every row hidden, the notice holds them all.
    digitar(busca, "nenhum assim");
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Há 5 Registro(s) apto(s) para cadastro");
    prompts.answer(Prompt::Ok, "Animais Mortos com Sucesso!");
    clicar(f.btnSalvar);
    prompts.expectAllUsed();
    EXPECT_EQ(gravados().size(), 5);
}

TEST_F(AnimaisMortes, AnEditedNoticeSavedWhileTheSearchLineHidesSomeAnimalsKeepsThemDead)
{
    const int id = Mortes::gravar(c, notificacao({morto(n[0]), morto(n[1]), morto(n[2])}));
    DM->QryPesquisa->setSql("select m.ID from MORTES m");
    DM->QryPesquisa->open();
    Tfrm_AnimaisMortes f;
    f.show();
    ASSERT_TRUE(f.editando());
    // Typing n[0]'s number filters the list down to one row, but the save below must still hold
    // all three animals and keep each one dead.
    digitar(f.painelAnimais->searchLine(), texto(n[0]));
    ASSERT_EQ(f.MemTableAnimais->recordCount(), 1) << "only the first animal shows";
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Há 3 Registro(s) apto(s)");
    prompts.answer(Prompt::Ok, "Animais Mortos com Sucesso!");
    clicar(f.btnSalvar);
    prompts.expectAllUsed();
    EXPECT_EQ(contar("select count(*) from mortes_animais where id_morte = :m", {{"m", id}}), 3);
    for (qint64 x : {n[0], n[1], n[2]})
        EXPECT_EQ(status(x), 3) << x;
}
