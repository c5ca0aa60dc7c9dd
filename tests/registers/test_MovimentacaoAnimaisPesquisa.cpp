// The movement communication search: its filters, the detail grids, the print by type, the export, the
// deletion (or the protocol link's removal) and the send to the digital protocol.
#include "CertificadoraTeste.h"
#include "Controles.h"
#include "reports/RelatorioTeste.h"
#include "test_MovimentacaoComum.h"
#include "core/SpreadsheetReader.h"
#include "core/TDM_Certificadora.h"
#include "data/Dataset.h"
#include "registers/movements/Tfrm_MovimentacaoAnimaisPesquisa.h"
#include "registers/protocol/EscolhaCertificadora.h"
#include "registers/protocol/Tfrm_Prot_Login.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Movimentacao;

// Fixture over MovimentacaoBase's herd. It adds producer ZECA (20) on farm RECANTO (12), and
// collection 2 on SANTA FÉ for BRUNO holding animal 8. It then saves five communications, keeping
// each id under its letter so a test can read the search grid as a string of letters.
class PesquisaMovimentacao : public MovimentacaoBase {
protected:
    // Shown at the end of SetUp, after every fixture row is stored; the period it opens on (tested
    // as 01/05 to 20/06/2024) follows the communications present at that moment.
    Tfrm_MovimentacaoAnimaisPesquisa f;
    // The communications of the fixture by letter: A purchase, B exit to BRUNO, C slaughter, D birth, E BRUNO's
    // exit to ZECA (producer 20, whose number is also the slaughterhouse's code).
    QMap<QChar, int> ids;

    void SetUp() override
    {
        MovimentacaoBase::SetUp();
        // Makes "today" 01/07/2024 for the form; TearDown sets an empty QDateTime again so the
        // fixed time ends with the test.
        Clock::setFixed(QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
        // ZECA's code 20 equals the slaughterhouse's property code, and comunicado() stores 20 as
        // C's destination producer too; the filter case on destination producer 20 still expects E
        // alone.
        c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (20, 'ZECA', '390.533.447-05')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov, tipo) values "
                  "(12, 'RECANTO', 4444, 'PROPRIEDADE')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (12, 20, '28.444.444-4')");
        // Animals 1 to 7 of ANA on BOA VISTA, read in collection 1; A to D split them by number
        // (1-2, 3-4, 5-6, 7), so each animal belongs to one communication.
        rebanho(1, 7);
        // Collection 2 and animal 8 belong to BRUNO on SANTA FÉ; E takes that collection's animals
        // for the owner {11, 2}.
        coleta(2, 11, 2, QDate(2024, 6, 2));
        animal(8, 1, 11, 2);
        lido(2, 8);
        // The GTA number is stored with a leading zero; the filter cases find A from "000456" and
        // "456" but not from "45".
        gravar('A', Tipo::EntradaCompra, {1, 2}, "0456", QDate(2024, 5, 1));
        gravar('B', Tipo::SaidaProdutor, {3, 4}, "789", QDate(2024, 5, 15));
        gravar('C', Tipo::SaidaFrigorifico, {5, 6}, "1000", QDate(2024, 6, 1));
        // A birth gets no GTA, since comunicado() adds one only when exigeGta holds for the type.
        gravar('D', Tipo::EntradaNascimento, {7}, {}, QDate(2024, 6, 10));
        // E is built with entre(), so its origin is BRUNO on SANTA FÉ and its destination ZECA on
        // RECANTO. It is dated 20/06, the latest date, which closes the form's initial period.
        ids['E'] = salvar(c, entre(Tipo::SaidaProdutor, {11, 2, "28.333.333-3"}, {12, 20, "28.444.444-4"},
                                   QDate(2024, 6, 20), animaisDaColeta(c, 2, {11, 2}),
                                   {gta("31", "E", 1, QDate(2024, 6, 19), QDate(2024, 6, 25))}))
                       .idComunicado;
        f.show();
    }
    void TearDown() override { Clock::setFixed(QDateTime()); }

    // Replaces comunicado()'s fixed dates with `data` for both date fields. Each GTA is issued the
    // day before and expires five days after, so B, dated 15/05, gets a GTA from 14/05 to 20/05.
    void gravar(QChar letra, Tipo tipo, const QList<int>& animais, const QString& numeroGta, const QDate& data)
    {
        Comunicado m = comunicado(tipo, animais, numeroGta);
        m.data = m.dataSaidaEntrada = data;
        for (Gta& g : m.gtas)
            g.emissao = data.addDays(-1), g.vencimento = data.addDays(5);
        ids[letra] = salvar(c, m).idComunicado;
    }

    // The letters of the communications the grid lists, in its order.
    QString encontrados()
    {
        QString s;
        Dataset* q = DM->QryPesquisa;
        if (!q->active())
            return "closed";
        // The column index is looked up once and rows are read by index. An id under no letter
        // shows as '?', so an unexpected row fails the comparison visibly; "closed" tells "never
        // searched" apart from "searched, nothing found" (an empty string).
        const int idx = q->fieldByName("ID_COMUNICADO").index();
        for (int r = 0; r < q->recordCount(); ++r)
            s += ids.key(q->valueAt(r, idx).toInt(), '?');
        return s;
    }
    void buscar()
    {
        clicar(f.btnBuscar);
    }
    // An ASSERT inside a void helper returns only from the helper: a failed locate is recorded,
    // but the calling test carries on.
    void irPara(QChar letra) { ASSERT_TRUE(DM->QryPesquisa->locate("ID_COMUNICADO", ids[letra])); }
};

TEST_F(PesquisaMovimentacao, FiltersFindTheCommunicationsTheyName)
{
    PromptScript semPerguntas;
    EXPECT_EQ(f.edtDataInicio->date(), QDate(2024, 5, 1)) << "the period opens on the communications there are";
    EXPECT_EQ(f.edtDataFim->date(), QDate(2024, 6, 20));
    EXPECT_FALSE(DM->QryPesquisa->active()) << "nothing is searched before Buscar...";
    struct Case {
        const char* filtro;
        QList<std::pair<QLineEdit*, QString>> caixas;
        QString tipo;
        QString esperado;
    };
    // Letters come in grid order, newest first: E (20/06), D (10/06), C (01/06), B (15/05), A
    // (01/05). Name filters match inside a name ("RUN" finds BRUNO's E); "BRUNO" as destination
    // gives B and A, whose destination is SANTA FÉ/BRUNO.
    const Case cases[] = {
        {"none", {}, {}, "EDCBA"},
        {"origin producer number", {{f.edtNProprietarioOrigem, "1"}}, {}, "DCBA"},
        {"origin producer name", {{f.edtProprietarioOrigem, "RUN"}}, {}, "E"},
        {"origin farm number", {{f.edtNPropriedadeOrigem, "11"}}, {}, "E"},
        {"origin farm identifier", {{f.edtIDSisbovOrigem, "1234"}}, {}, "DCBA"},
        {"origin farm name", {{f.edtPropriedadeOrigem, "VISTA"}}, {}, "DCBA"},
        {"destination producer number: the slaughterhouse's code is no producer", {{f.edtNProprietarioDestino, "20"}}, {}, "E"},
        {"destination producer name", {{f.edtProprietarioDestino, "BRUNO"}}, {}, "BA"},
        {"destination farm number", {{f.edtNPropriedadeDestino, "20"}}, {}, "C"},
        {"destination identifier", {{f.edtIDSisbovDestino, "901"}}, {}, "C"},
        {"destination name", {{f.edtPropriedadeDestino, "FRIGO"}}, {}, "C"},
        // Names as long as their columns: the pattern with its wildcards still fits its parameter.
        {"origin producer name as long as the column", {{f.edtProprietarioOrigem, QString(100, 'X')}}, {}, ""},
        {"destination farm name as long as the column", {{f.edtPropriedadeDestino, QString(100, 'X')}}, {}, ""},
        {"type", {}, QStringLiteral("Saídas/Abate"), "C"},
        {"type of births", {}, "Entradas/Nascimento", "D"},
        {"type of exits to producers", {}, QStringLiteral("Saídas/Outras"), "EB"},
        {"GTA with leading zeros typed", {{f.edt_NGTA, "000456"}}, {}, "A"},
        {"GTA without the stored zero", {{f.edt_NGTA, "456"}}, {}, "A"},
        {"the start of a GTA number", {{f.edt_NGTA, "45"}}, {}, ""},
        {"whole numbers", {{f.edtSisbovInicial, QString::number(nro(3))}, {f.edtSisbovFinal, QString::number(nro(4))}}, {}, "B"},
        {"management numbers",
         {{f.edtSisbovInicial, QString::number(nro(5)).mid(8, 6)}, {f.edtSisbovFinal, QString::number(nro(6)).mid(8, 6)}},
         {},
         "C"},
        {"digits before the check digit", {{f.edtSisbovInicial, "00007"}, {f.edtSisbovFinal, "00008"}}, {}, "ED"},
    };
    // Every case starts from empty boxes. The parentWidget check keeps to boxes placed directly in
    // grpFiltros, so a line edit nested inside another widget, such as a QDateEdit, is not
    // cleared.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.filtro);
        for (QLineEdit* e : f.findChildren<QLineEdit*>())
            if (e->parentWidget() == f.grpFiltros)
                e->clear();
        for (const auto& [caixa, valor] : k.caixas)
            digitar(caixa, valor);
        // An empty type selects item 0, which the "none" case shows to mean no type filter, since
        // all five are found.
        f.BoxTipoMovimentacao->setCurrentIndex(k.tipo.isEmpty() ? 0 : f.BoxTipoMovimentacao->findText(k.tipo));
        buscar();
        EXPECT_EQ(encontrados(), k.esperado);
    }
}

TEST_F(PesquisaMovimentacao, RangeEndsAndPeriodAreSetInOrderOrRefused)
{
    // Whole numbers typed backwards are swapped in their boxes.
    digitar(f.edtSisbovInicial, QString::number(nro(4)));
    // The ends are typed backwards (nro(4) then nro(3)); the search still finds B and puts the
    // ends back in order in their boxes.
    digitar(f.edtSisbovFinal, QString::number(nro(3)));
    buscar();
    EXPECT_EQ(encontrados(), "B");
    EXPECT_EQ(f.edtSisbovInicial->text(), QString::number(nro(3)));
    EXPECT_EQ(f.edtSisbovFinal->text(), QString::number(nro(4)));

    // Ends of different lengths stop the search, and the last result is not left on screen.
    f.edtSisbovInicial->setText("123");
    // Ends of 3 and 4 characters are refused with a prompt.
    f.edtSisbovFinal->setText("1234");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QStringLiteral("Tamanhos dos Números Sisbov são Diferentes, revise!"));
    buscar();
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Pesquisa da Movimentação de Animais"));
    // "closed" shows that the dataset was closed rather than left listing the earlier B.
    EXPECT_EQ(encontrados(), "closed");

    f.edtSisbovInicial->clear();
    f.edtSisbovFinal->clear();
    // A reversed period is swapped as well: 20/06 to 15/05 becomes 15/05 to 20/06, which leaves
    // out A (01/05).
    f.edtDataInicio->setDate(QDate(2024, 6, 20));
    f.edtDataFim->setDate(QDate(2024, 5, 15));
    buscar();
    EXPECT_EQ(encontrados(), "EDCB");
    EXPECT_EQ(f.edtDataInicio->date(), QDate(2024, 5, 15));
    EXPECT_EQ(f.edtDataFim->date(), QDate(2024, 6, 20));
}

TEST_F(PesquisaMovimentacao, DetailGridsFollowTheCurrentCommunicationAndAnyNumberOfCollectionsIsListed)
{
    // A birth gathered from forty collections: the list of their numbers is far longer than a hundred characters.
    Comunicado m = entre(Tipo::EntradaNascimento, {10, 1, "28.111.111-1"}, {10, 1, "28.111.111-1"},
                         QDate(2024, 6, 30), {}, {});
    QStringList coletas;
    {
        // A single transaction covers the 120 inserts of the loop.
        Transaction tx(c);
        // Collections 100 to 139 each read one animal, numbered 200 to 239.
        for (int i = 0; i < 40; ++i) {
            coleta(100 + i, 10, 1, QDate(2024, 6, 1));
            animal(200 + i);
            lido(100 + i, 200 + i);
            // All the numbers have three digits, so the text sort applied to the grid's list gives
            // the same order as this numeric build.
            coletas << QString::number(100 + i);
        }
        tx.commit();
    }
    for (int i = 0; i < 40; ++i)
        m.animais.push_back(animaisDaColeta(c, 100 + i, {10, 1}).at(0));
    ids['F'] = salvar(c, m).idComunicado;
    // The period was set when the form was shown, before F existed, and ended at 20/06; without
    // this F falls outside it.
    f.edtDataFim->setDate(QDate(2024, 6, 30));
    buscar();
    ASSERT_EQ(encontrados(), "FEDCBA");
    // After the search the current row is the first, F, so COLETAS and QrySegunda's forty rows are
    // F's.
    QStringList lista = DM->QryPesquisa->value("COLETAS").toString().split(", ");
    lista.sort();
    EXPECT_EQ(lista, coletas);
    EXPECT_EQ(DM->QrySegunda->recordCount(), 40);

    // Rows count from zero in the grid's order F, E, D, C, so row 3 is C.
    clicarLinha(f.GridComunicados, 3);   // C
    EXPECT_EQ(DM->QryPesquisa->value("ID_COMUNICADO").toInt(), ids['C']);
    EXPECT_EQ(DM->QrySegunda->recordCount(), 2);
    // The last character of the expected text is taken from nro(5) rather than written out.
    EXPECT_EQ(f.GridAnimais->model()->index(0, 0).data().toString(), QStringLiteral("10  50  0000  100005 - %1")
                                                                            .arg(QString::number(nro(5)).right(1)))
        << "the search grids' layout of a number";
    // 300 is lido()'s default weight.
    EXPECT_EQ(DM->QrySegunda->value("PESO").toInt(), 300) << "the weight read in the animal's collection";
    EXPECT_EQ(DM->QryTerceira->recordCount(), 1);
    EXPECT_EQ(DM->QryTerceira->value("NUMERO_GTA").toString(), "1000");
    // For a slaughterhouse destination, the name shown is "Frigorífico", and the document is the
    // value stored in property 20's nirf column.
    EXPECT_EQ(DM->QryPesquisa->value("DESTINO_NOME_PRO").toString(), QStringLiteral("Frigorífico"));
    EXPECT_EQ(DM->QryPesquisa->value("DESTINO_CPF_CGC").toString(), "98.765.432/0001-10");

    // The export writes the list as it is shown.
    QTemporaryDir dir;
    FileDialogScript arquivos;
    // Answers the save dialog with a path in the temporary directory; shown() records the caption
    // and the suggested file name.
    arquivos.choose(dir.filePath("comunicados.xlsx"));
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Arquivo Exportado com Sucesso!");
    clicar(f.btnExcelComunicados);
    prompts.expectAllUsed();
    ASSERT_EQ(arquivos.shown().size(), 1u);
    EXPECT_EQ(arquivos.shown()[0].caption, QStringLiteral("Pesquisa da Movimentação de Animais"));
    EXPECT_TRUE(arquivos.shown()[0].fileName.startsWith("Comunicados"));
    const SpreadsheetReadResult planilha = SpreadsheetReader::read(dir.filePath("comunicados.xlsx"));
    ASSERT_TRUE(planilha.ok) << planilha.error.toStdString();
    // Row 0 holds the headers and row 1 holds F. Forty entries in its cell show that the export
    // keeps the whole list.
    EXPECT_EQ(planilha.table.text(0, 2), "Coletas");
    EXPECT_EQ(planilha.table.text(1, 2).split(", ").size(), 40);
}

// A CPF, a CNPJ or a NIRF stored with blanks around it, a tab beside it or without its punctuation (an older
// database, a row typed in the database tool) keeps its label, judged by its digits, and is shown as the number it is.
TEST_F(PesquisaMovimentacao, NumbersStoredWithBlanksAroundThemKeepTheirLabels)
{
    // In the first round, values padded with blanks are shown trimmed. In the second, unpunctuated
    // digits are shown as stored. The NIRFs are trimmed of tabs and no-break spaces in both
    // rounds.
    const struct {
        const char* cpf1;
        const char* cnpj2;
        const char* cpf20;
        const char* nirf10;
        const char* nirf11;
        const char* cpf1Mostrado;
        const char* cnpj2Mostrado;
    } casos[] = {{" 111.444.777-35", " 11.222.333/0001-81 ", "390.533.447-05 ", " 12345678", "87654321  ",
                  "111.444.777-35", "11.222.333/0001-81"},
                 {"11144477735", "11222333000181", "\t390.533.447-05", "12345678\t", "\u00a087654321",
                  "11144477735", "11222333000181"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.cpf1);
        // Each round writes all five values, so nothing from the first round is left for the
        // second.
        for (const auto& [sql, valor] : {std::pair{"update proprietarios set cpf_cgc = :v where cod_proprietario = 1", k.cpf1},
                                         {"update proprietarios set cpf_cgc = :v where cod_proprietario = 2", k.cnpj2},
                                         {"update proprietarios set cpf_cgc = :v where cod_proprietario = 20", k.cpf20},
                                         {"update propriedades set nirf = :v where cod_propriedade = 10", k.nirf10},
                                         {"update propriedades set nirf = :v where cod_propriedade = 11", k.nirf11}})
            c.execute(sql, {{"v", QString::fromUtf8(valor)}});
        // The search runs again so the query reads the values just updated.
        buscar();
        const auto campos = [](const QStringList& nomes) {
            QStringList v;
            for (const QString& n : nomes)
                v << DM->QryPesquisa->value(n).toString();
            return v;
        };
        const QStringList origem = {"ORIGEM_TIPODOCPROPRIETARIO", "ORIGEM_CPF_CGC", "ORIGEM_TIPODOCPROPRIEDADE",
                                    "ORIGEM_NIRF"};
        // B runs from ANA on BOA VISTA (NIRF of farm 10) to BRUNO on SANTA FÉ (farm 11). An
        // 11-digit CPF and a 14-digit CNPJ keep their labels in both rounds.
        irPara('B');
        EXPECT_EQ(campos(origem), (QStringList{"CPF:", k.cpf1Mostrado, "NIRF:", "12345678"}));
        EXPECT_EQ(campos({"DESTINO_TIPODOCPROPRIETARIO", "DESTINO_CPF_CGC", "DESTINO_NIRF"}),
                  (QStringList{"CNPJ:", k.cnpj2Mostrado, "87654321"}));
        // E's origin is BRUNO on SANTA FÉ. Its destination is ZECA on RECANTO, a farm inserted
        // with no NIRF, so only the producer's fields are checked there.
        irPara('E');
        EXPECT_EQ(campos(origem), (QStringList{"CNPJ:", k.cnpj2Mostrado, "NIRF:", "87654321"}));
        EXPECT_EQ(campos({"DESTINO_TIPODOCPROPRIETARIO", "DESTINO_CPF_CGC"}), (QStringList{"CPF:", "390.533.447-05"}));
    }
}

// A sex an earlier version copied into a communication with blanks around it is listed as its letter.
TEST_F(PesquisaMovimentacao, AnimalsListTheSexCopiedWithBlanksAsItsLetter)
{
    // Surrounds each of B's stored sexes with one blank on each side; the grid must still show a
    // single letter for each row.
    c.execute("update comunicados_animais set sexo = ' ' || trim(sexo) || ' ' where id_comunicado = :i", {{"i", ids['B']}});
    buscar();
    irPara('B');
    Dataset* animais = DM->QrySegunda;
    ASSERT_GT(animais->recordCount(), 0);
    for (int r = 0; r < animais->recordCount(); ++r) {
        const QString sexo = animais->valueAt(r, animais->fieldByName("SEXO").index()).toString();
        EXPECT_TRUE(sexo == "M" || sexo == "F") << "'" << sexo.toStdString() << "'";
    }
}

TEST_F(PesquisaMovimentacao, PrintTakesTheNoticeOfTheCommunicationsType)
{
    buscar();
    struct Case {
        QChar letra;
        QList<std::pair<Prompt::Button, QString>> perguntas;
        const char* via;
        QString titulo;
    };
    const Case cases[] = {
        {'C', {{Prompt::Yes, QStringLiteral("Imprimir nome Fantasia do Frigorífico?")}}, "btnViaEras",
         QStringLiteral("Comunicado de Saída de Animais para Frigorífico - Anexo VII")},
        {'D', {}, nullptr, QStringLiteral("Comunicado de Entrada de Animais por Nascimento - Código %1")},
        {'B', {{Prompt::Yes, QStringLiteral("<Sim> Comunicado de Saída da Propriedade de Origem")}}, "btnViaCertificadora",
         QStringLiteral("Comunicado de Saída de Animais - Anexo VI - Código %1")},
        {'A', {{Prompt::Yes, QStringLiteral("<Sim> Comunicado de Entrada da Propriedade de Destino")}}, "btnViaEras",
         QStringLiteral("Comunicado de Entrada de Animais - Anexo V - Código %1")},
    };
    // Each case moves the current row first, so the report follows the current communication. Only
    // the scripted questions may be asked, and `via` picks the copy button where the type offers
    // one; D has neither.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(1, k.letra.toLatin1()));
        irPara(k.letra);
        PromptScript prompts;
        for (const auto& [botao, texto] : k.perguntas)
            prompts.answer(botao, texto);
        Visualizacoes vis;
        if (k.via)
            vis.via(k.via);
        clicar(f.btnImprimir);
        prompts.expectAllUsed();
        ASSERT_EQ(vis.relatorios.size(), 1u);
        // Titles holding %1 are completed with the communication's id before the lines are
        // searched.
        const QString titulo = k.titulo.contains("%1") ? k.titulo.arg(ids[k.letra]) : k.titulo;
        EXPECT_TRUE(temLinha(vis.texto(), titulo)) << vis.texto().join(" | ").toStdString();
    }
}

TEST_F(PesquisaMovimentacao, DeletionAsksByTypeAndPutsTheAnimalsBack)
{
    // The animals' rows are captured while B still holds them on SANTA FÉ.
    const QList<QStringList> antesDeB = tabela(
        QStringLiteral("select nro_sisbov, status, cod_propriedade, cod_proprietario from animais where nro_sisbov in "
                       "(%1, %2)")
            .arg(nro(3))
            .arg(nro(4)));
    buscar();
    irPara('B');
    {
        PromptScript prompts;
        prompts.answer(Prompt::No, QStringLiteral("Deseja Realmente Excluir o Comunicado de Saída Selecionado?"));
        clicar(f.btnExcluir);
        prompts.expectAllUsed();
        // The question defaults to No, so pressing Enter does not delete.
        EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Question);
    }
    EXPECT_EQ(encontrados(), "EDCBA");
    // After the No, animals 3 and 4 are still on SANTA FÉ for BRUNO.
    EXPECT_EQ(valor("select count(*) from animais where cod_propriedade = 11 and cod_proprietario = 2 and "
                    "nro_sisbov in (:a, :b)",
                    {{"a", nro(3)}, {"b", nro(4)}})
                  .toInt(),
              2);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, QStringLiteral("Comunicado de Saída"))
            .answer(Prompt::Ok, QStringLiteral("Comunicado Excluído com Sucesso!"));
        clicar(f.btnExcluir);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[1].kind, Prompt::Kind::Information);
    }
    // After the deletion the search runs again and B's row is gone.
    EXPECT_EQ(encontrados(), "EDCA") << "the search runs again";
    EXPECT_EQ(valor("select count(*) from comunicados_animais where id_comunicado = :i", {{"i", ids['B']}}).toInt(), 0);
    // Their farm and producer before the exit: BOA VISTA and ANA.
    EXPECT_EQ(tabela(QStringLiteral("select nro_sisbov, status, cod_propriedade, cod_proprietario from animais where "
                                    "nro_sisbov in (%1, %2)")
                         .arg(nro(3))
                         .arg(nro(4))),
              (QList<QStringList>{{QString::number(nro(3)), "1", "10", "1"}, {QString::number(nro(4)), "1", "10", "1"}}));
    // This checks that the earlier select returned rows.
    EXPECT_NE(antesDeB, QList<QStringList>()) << "the fixture moved them";

    // A is an entry, so its question names "Entrada"; answered No, it stays.
    irPara('A');
    PromptScript prompts;
    prompts.answer(Prompt::No, QStringLiteral("Deseja Realmente Excluir o Comunicado de Entrada Selecionado?"));
    clicar(f.btnExcluir);
    prompts.expectAllUsed();
}

TEST_F(PesquisaMovimentacao, ACommunicationFiledWithTheProtocolGoesToTheLinkRemovalInstead)
{
    // id_prot is written directly, so C counts as filed with the protocol.
    c.execute("update comunicados set id_prot = 55 where id_comunicado = :i", {{"i", ids['C']}});
    buscar();
    irPara('C');
    EXPECT_EQ(DM->QryPesquisa->value("ID_PROT").toInt(), 55);
    PromptScript prompts;
    prompts.answer(Prompt::No, QStringLiteral("Quer Remover Este Protocolo?"));
    clicar(f.btnExcluir);
    prompts.expectAllUsed();
    // Refusing the link removal leaves all five communications and the two counted animals as they
    // were.
    EXPECT_EQ(contar("comunicados"), 5);
    EXPECT_EQ(valor("select count(*) from animais where status = 4").toInt(), 2);
    // Sending it again does nothing: it is filed already.
    clicar(f.btn_EnviarProtocolo);
    EXPECT_EQ(valor("select id_prot from comunicados where id_comunicado = :i", {{"i", ids['C']}}).toInt(), 55);
}

TEST(PesquisaMovimentacaoVazia, PeriodOpensOnTodayWithoutCommunications)
{
    // No herd is inserted here, only the program fixture, so no communication exists.
    ProgramFixture p;
    PromptScript semPerguntas;
    Clock::setFixed(QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
    Tfrm_MovimentacaoAnimaisPesquisa f;
    f.show();
    // With nothing to take the period from, both ends open on the fixed today, 01/07/2024.
    EXPECT_EQ(f.edtDataInicio->date(), QDate(2024, 7, 1));
    EXPECT_EQ(f.edtDataFim->date(), QDate(2024, 7, 1));
    clicar(f.btnBuscar);
    EXPECT_TRUE(DM->QryPesquisa->active());
    EXPECT_TRUE(DM->QryPesquisa->isEmpty());
    // With an empty result, printing and deleting raise no prompt; semPerguntas holds no answers
    // for one.
    clicar(f.btnImprimir);    // nothing to print, nothing asked
    clicar(f.btnExcluir);
    // There is no TearDown here, so the clock is released by hand; the checks above are EXPECTs,
    // so this line is always reached.
    Clock::setFixed(QDateTime());
}

// The send through the search screen, against the certifier's test database.
class PesquisaMovimentacaoProtocolo : public PesquisaMovimentacao {
protected:
    // Built after the base SetUp and reset before the base TearDown, so the certifier's test
    // database exists only around the form's own fixture.
    std::unique_ptr<BancoCertificadoraTeste> banco;

    void SetUp() override
    {
        TELVA_EXIGE_MYSQL();
        PesquisaMovimentacao::SetUp();
        banco = std::make_unique<BancoCertificadoraTeste>("movimentacao");
        // The certifier name and the login are the ones the dialogs below choose and type.
        banco->configurar("Moruvela");
        banco->adicionarLogin("529.982.247-25", "senha", "MARIA");
    }
    void TearDown() override
    {
        // The certifier connection is closed before its test database object is destroyed.
        if (DM_Certificadora)
            DM_Certificadora->desconectar();
        banco.reset();
        PesquisaMovimentacao::TearDown();
    }
};

TEST_F(PesquisaMovimentacaoProtocolo, SendFilesTheCurrentCommunicationAndShowsItsCode)
{
    buscar();
    irPara('C');
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QStringLiteral("Comunicado Protocolado com Sucesso!"));
    FormScript forms;
    bool gradesDesligadas = false;
    // Dialogs are answered in the order they open: the certifier choice, then the login.
    forms
        .then([](QDialog* d) {
            auto* e = qobject_cast<EscolhaCertificadora*>(d);
            // An ASSERT inside the lambda returns only from the lambda, so a wrong dialog records
            // a failure without the answer being given.
            ASSERT_NE(e, nullptr);
            e->boxCertificadora->setCurrentIndex(e->boxCertificadora->findText("Moruvela"));
            clicar(e->btnOk);
        })
        .then([&](QDialog* d) {
            auto* l = qobject_cast<Tfrm_Prot_Login*>(d);
            ASSERT_NE(l, nullptr);
            // Read while the login dialog is open, which falls inside the send.
            gradesDesligadas = !f.GridComunicados->isEnabled() && !f.GridAnimais->isEnabled() &&
                               !f.GridGTAS->isEnabled() && !f.btn_EnviarProtocolo->isEnabled();
            QTest::keyClicks(l->edt_CPF, "52998224725");
            QTest::keyClicks(l->edt_Senha, "senha");
            // Return in the password box submits the login.
            QTest::keyClick(l->edt_Senha, Qt::Key_Return);
        });
    clicar(f.btn_EnviarProtocolo);
    prompts.expectAllUsed();
    EXPECT_TRUE(gradesDesligadas) << "the grids and the button are off while the send runs";
    EXPECT_TRUE(f.GridComunicados->isEnabled());
    const int codigo = valor("select id_prot from comunicados where id_comunicado = :i", {{"i", ids['C']}}).toInt();
    EXPECT_GT(codigo, 0);
    // The success prompt ends with the new protocol code read back from the database.
    EXPECT_TRUE(prompts.shown()[0].text.endsWith(QString::number(codigo)));
    EXPECT_EQ(DM->QryPesquisa->value("ID_COMUNICADO").toInt(), ids['C']) << "the sent row stays current";
    EXPECT_EQ(DM->QryPesquisa->value("ID_PROT").toInt(), codigo);
    // C carries animals 5 and 6 and one GTA, "1000", so the certifier's tables get two animal rows
    // and one GTA row.
    EXPECT_EQ(banco->contar("prot_digital_comunicados_animais"), 2);
    EXPECT_EQ(banco->contar("prot_digital_comunicados_gtas"), 1);
}
