// The registry's list of eligible farms: the chooser over LISTA_APTAS and the window that lays pasted lines
// of the list out as one row per producer.
#include "Controles.h"
#include "FerramentasTeste.h"
#include "ProgramFixture.h"
#include "data/FbStatement.h"
#include "tools/AptasColadas.h"
#include "tools/Tfrm_AtualizacaoAptas.h"
#include "tools/Tfrm_ListaAptasConsulta.h"
#include "widgets/DBGrid.h"
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace AptasColadas;

namespace {

// Splits pasted UTF-8 text on line feeds. An empty text still yields one empty line, which
// juntarLinhas must drop to give the empty result of the last case.
QStringList linhas(const char* texto)
{
    return QString::fromUtf8(texto).split(QLatin1Char('\n'));
}

} // namespace

// Each case pairs a pasted text with the lines juntarLinhas must return. Runs of blanks become
// bars: two make one bar, three a bar and a blank, four two bars. A line opens a new farm only
// when its first two letters are a capital state code; any other line is appended to the one
// before. In the first case, the blank-only line "  " after JOAO's line adds that farm's trailing
// bar, and " BOA VISTA" joins FAZENDA with its single blank.
TEST(AptasColadas, PastedLinesAreJoinedIntoOneLinePerFarm)
{
    struct Caso {
        const char* descricao;
        const char* colado;
        QStringList juntas;
    };
    const Caso casos[] = {
        {"a farm split over three lines, blank lines between farms",
         "GO  GOIAS  RIO VERDE  1234  FAZENDA\n BOA VISTA  101  JOAO 11111111111\n\n  \nMT  MATO GROSSO  CUIABA  7  SITIO  ",
         {"GO|GOIAS|RIO VERDE|1234|FAZENDA BOA VISTA|101|JOAO 11111111111|", "MT|MATO GROSSO|CUIABA|7|SITIO|"}},
        {"two blanks become a bar, three a bar and a blank, four two bars",
         "SP  SAO PAULO  \nRJ   RIO    X", {"SP|SAO PAULO|", "RJ| RIO||X"}},
        {"a line whose first two letters are no state code is joined even with a bar third",
         "BA  BAHIA  \nXX  MAIS\nBR|Y", {"BA|BAHIA|XX|MAIS" "BR|Y"}},
        {"a state code in small letters starts no farm", "PR  PARANA\nsc  X", {"PR|PARANAsc|X"}},
        {"an empty first line and headings before the first farm are left out",
         "\nLista de Estabelecimentos  Aptos\nUF  Estado\nAC  ACRE  RIO BRANCO", {"AC|ACRE|RIO BRANCO"}},
        {"a blank ending one line and one starting the next make a bar", "TO  TOCANTINS \n PALMAS", {"TO|TOCANTINS|PALMAS"}},
        {"nothing pasted", "", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        const QStringList juntas = juntarLinhas(linhas(c.colado));
        EXPECT_EQ(juntas, c.juntas);
        // Pressing "Ajustar" again on the joined text keeps it as it is.
        EXPECT_EQ(juntarLinhas(juntas), juntas);
    }
}

// Each case is one joined farm line and the rows produtores must make of it, one per producer,
// with producers separated by '#'. Names, state and city come back capitalised without accents.
// Inscriptions are formatted by state: GO's 109876547 becomes 10.987.654-7, and MT's 131234560
// becomes 0013123456-0. A document of up to 11 digits becomes a zero-padded CPF (1234567890 gives
// 012.345.678-90), and 14 digits a CNPJ. An empty identifier gives no ID.
TEST(AptasColadas, EachProducerOfAFarmLineGivesARow)
{
    struct Caso {
        const char* linha;
        std::optional<qint32> id;
        QString uf, estado, cidade, fazenda;
        QList<QStringList> produtores;   // inscription, name, CPF/CNPJ
    };
    const Caso casos[] = {
        {"GO|Goiás|Rio Verde|1234|Fazenda Boa Vista|109876547 José da Conceição 1234567890", 1234, "GO", "GOIAS",
         "RIO VERDE", "FAZENDA BOA VISTA", {{"10.987.654-7", "JOSE DA CONCEICAO", "012.345.678-90"}}},
        {"MT|MATO GROSSO|CUIABA|77|SITIO|131234560 ANA 11222333000181# 132222220 AGRO BOI LTDA 00000000191", 77, "MT",
         "MATO GROSSO", "CUIABA", "SITIO",
         {{"0013123456-0", "ANA", "11.222.333/0001-81"}, {"0013222222-0", "AGRO BOI LTDA", "000.000.001-91"}}},
        {"SP|SAO PAULO|AVARE|5|FAZ|P011004243002 PEDRO 11111111111", 5, "SP", "SAO PAULO", "AVARE", "FAZ",
         {{"P-01100424.3/002", "PEDRO", "111.111.111-11"}}},
        {"BA|BAHIA|ILHEUS|9|FAZENDA|", 9, "BA", "BAHIA", "ILHEUS", "FAZENDA", {{"", "", ""}}},
        {"AC|ACRE|RIO BRANCO||SITIO|X1 - MARIA 12", std::nullopt, "AC", "ACRE", "RIO BRANCO", "SITIO",
         {{"1", "MARIA", "000.000.000-12"}}},
        // Without its bars the rest of the line is read as a producer.
        {"RS|RIO GRANDE DO SUL", std::nullopt, "RS", "", "", "", {{"", "GRANDE DO", ""}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha);
        const Resultado r = produtores({QString::fromUtf8(c.linha)});
        ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        // The number of rows equals the number of producers, which includes the single empty
        // producer of the BAHIA line.
        ASSERT_EQ(r.linhas.size(), size_t(c.produtores.size()));
        for (size_t i = 0; i < r.linhas.size(); ++i) {
            const LinhaApta& l = r.linhas[i];
            EXPECT_EQ(l.ID_SISBOV, c.id);
            EXPECT_EQ(QStringList({l.UF, l.ESTADO, l.CIDADE, l.RAZAO_SOCIAL}),
                      QStringList({c.uf, c.estado, c.cidade, c.fazenda}));
            EXPECT_EQ(QStringList({l.INSCRICAO, l.NOME_PRO, l.CPF_CGC}), c.produtores.at(qsizetype(i)));
        }
    }
}

TEST(AptasColadas, AnIdentifierThatIsNoWholeNumberGivesNoRowsAndNamesTheLine)
{
    for (const char* id : {"12A4", "99999999999"}) {
        const Resultado r = produtores({"GO|GOIAS|RIO VERDE|1|FAZ|1 A 1", QString("MT|MT|CUIABA|%1|FAZ|1 B 2").arg(id)});
        EXPECT_TRUE(r.linhas.empty()) << id;
        EXPECT_TRUE(r.erro.contains("linha 2") && r.erro.contains(id)) << r.erro.toStdString();
    }
}

// ---- the windows ----------------------------------------------------------------------------------------------

class ListaAptas : public ::testing::Test {
protected:
    // Each test starts with five listed rows, two of them incomplete, and one producer registered
    // with BRUNO's inscription.
    ProgramFixture p;
    FbConnection& c = p.conn();

    void SetUp() override
    {
        // Inserts one LISTA_APTAS row. ESTADO is built as 'ESTADO ' followed by the state code, so
        // ordering by state name puts GO's rows before MT's.
        auto apta = [&](int id, const char* uf, const char* cidade, int idSisbov, const QVariant& fazenda,
                        const char* cpf, const QVariant& nome, const char* inscricao) {
            c.execute("insert into LISTA_APTAS (ID, UF, CIDADE, ESTADO, ID_SISBOV, RAZAO_SOCIAL, CPF_CGC, NOME_PRO, "
                      "INSCRICAO) values (:id, :uf, :cid, 'ESTADO ' || :uf, :ids, :faz, :cpf, :nome, :ie)",
                      {{"id", id}, {"uf", uf}, {"cid", cidade}, {"ids", idSisbov}, {"faz", fazenda}, {"cpf", cpf},
                       {"nome", nome}, {"ie", inscricao}});
        };
        apta(1, "MT", "CUIABA", 300, "SITIO NOVO", "111.111.111-11", "ZECA", "131234560");
        apta(2, "GO", "RIO VERDE", 100, "BOA VISTA", "222.222.222-22", "ANA", "109876547");
        apta(3, "GO", "RIO VERDE", 100, "BOA VISTA", "333.333.333-33", "BRUNO", "108888888");
        // Row 4 has no farm name and row 5 no producer name, so the chooser must leave both out.
        apta(4, "GO", "JATAI", 200, QVariant(), "444.444.444-44", "SEM FAZENDA", "1");
        apta(5, "GO", "JATAI", 201, "SEM PRODUTOR", "555.555.555-55", QVariant(), "2");
        // BRUNO's inscription is registered here already.
        c.execute("insert into PROPRIETARIOS (COD_PROPRIETARIO, CPF_CGC, NOME_PRO) values (1, '333.333.333-33', 'BRUNO')");
        // Property 10 carries ID_SISBOV 100, the farm of rows 2 and 3, and the inscription below
        // links producer 1 to it.
        c.execute("insert into PROPRIEDADES (COD_PROPRIEDADE, RAZAO_SOCIAL, TIPO, ID_SISBOV) "
                  "values (10, 'BOA VISTA', 'PROPRIEDADE', 100)");
        c.execute("insert into INSCRICOES (COD_PROPRIEDADE, COD_PROPRIETARIO, INSCRICAO) values (10, 1, '108888888')");
    }

    // Reads NOME_PRO from every record of the shared query DM->QryConsulta in record order. An
    // inactive query gives an empty list.
    static QStringList nomesListados()
    {
        QStringList out;
        Dataset* q = DM->QryConsulta;
        for (int r = 0; q->active() && r < q->recordCount(); ++r)
            out << q->valueAt(r, q->fieldByName("NOME_PRO").index()).toString();
        return out;
    }
};

// The chooser runs modally. The scripted callback checks the grid while it is open, then
// double-clicks the third row, ZECA's.
TEST_F(ListaAptas, ChooserListsCompleteRowsByStateCityFarmAndProducerAndHighlightsRegisteredInscriptions)
{
    Tfrm_ListaAptasConsulta d;
    FormScript forms;
    forms.then([](QDialog* f) {
        auto* grade = controle<DBGrid>(f, "GridListaAptas");
        // Rows without farm or producer name stay out; ordered by state name, city, farm, producer.
        EXPECT_EQ(nomesListados(), QStringList({"ANA", "BRUNO", "ZECA"}));
        EXPECT_EQ(grade->visibleTitles(), QStringList({"UF", "Cidade", "ID", "Propriedade Rural", "CPF/CNPJ",
                                                      "Produtor", QString::fromUtf8("Inscrição Estadual")}));
        QList<bool> destacadas;
        for (int r = 0; r < grade->model()->rowCount(); ++r)
            destacadas << (grade->model()->index(r, 0).data(Qt::BackgroundRole).value<QColor>() == DM->Repasse.CorDestaque);
        EXPECT_EQ(destacadas, QList<bool>({false, true, false}));
        // A double click starts with a press, which makes the row current.
        clicarLinha(grade, 2);
        duploCliqueLinha(grade, 2);
    });
    ModalForms::exec(&d);
    // After the double click, the dialog has closed and left the shared query positioned on the
    // chosen row, so the caller reads the row's fields from there.
    ASSERT_TRUE(DM->QryConsulta->active());
    EXPECT_EQ(DM->QryConsulta->value("NOME_PRO").toString(), "ZECA");
    EXPECT_EQ(DM->QryConsulta->value("ID_SISBOV").toInt(), 300);
}

// An inscription registered here, or listed, with blanks around it (an older database, a pasted list) is still the
// registered one the chooser highlights, and counts as one; a row listed without an inscription is shown, never
// highlighted. The registered inscriptions are read once for the whole list, whatever their spelling: the engine
// hashes the join rather than looking them up again for every row of the list.
TEST_F(ListaAptas, ARegisteredInscriptionIsHighlightedWhateverBlanksStandAroundIt)
{
    // Each case gives the inscriptions stored here for other producers, the one listed for BRUNO,
    // and how many of the stored ones match it once blanks are ignored.
    const struct {
        QStringList aqui;
        const char* naLista;
        int qtd;   // BRUNO's count
    } casos[] = {{{"108888888"}, "108888888", 1},
                 {{" 108888888"}, "108888888", 1},
                 {{"108888888 "}, "108888888", 1},
                 {{"108888888"}, " 108888888", 1},
                 {{" 108888888 "}, " 108888888", 1},
                 {{"  108888888", "108888888"}, "108888888 ", 2},
                 {{"108888889"}, "108888888", 0}};
    // One inscription a producer of the farm; an empty one besides, which a row listed without one doesn't meet.
    for (int pt = 2; pt <= 4; ++pt)
        c.execute("insert into PROPRIETARIOS (COD_PROPRIETARIO, CPF_CGC, NOME_PRO) values (:C, :C, 'OUTRO')", {{"C", pt}});
    // ZECA's row is listed without an inscription, and producer 1's stored inscription is emptied.
    // This way only the inscriptions inserted for each case can match, and a null meeting an empty
    // string must not count.
    c.execute("update LISTA_APTAS set INSCRICAO = null where ID = 1");
    c.execute("update INSCRICOES set INSCRICAO = '' where COD_PROPRIETARIO = 1");
    for (const auto& k : casos) {
        SCOPED_TRACE(QString("'%1' '%2'").arg(k.aqui.join("', '"), k.naLista).toStdString());
        // Each case removes the previous case's inscriptions but keeps producer 1's empty one.
        c.execute("delete from INSCRICOES where COD_PROPRIETARIO > 1");
        // Starts at 1 so the first inserted inscription goes to producer 2. The sixth case stores
        // two spellings of one number for producers 2 and 3, and both must count.
        int pt = 1;
        for (const QString& i : k.aqui)
            c.execute("insert into INSCRICOES (COD_PROPRIEDADE, COD_PROPRIETARIO, INSCRICAO) values (10, :P, :I)",
                      {{"P", ++pt}, {"I", i}});
        c.execute("update LISTA_APTAS set INSCRICAO = :I where ID = 3", {{"I", k.naLista}});
        Tfrm_ListaAptasConsulta d;
        FormScript forms;
        forms.then([&](QDialog* f) {
            auto* grade = controle<DBGrid>(f, "GridListaAptas");
            EXPECT_EQ(nomesListados(), QStringList({"ANA", "BRUNO", "ZECA"}));
            QList<bool> destacadas;
            QList<int> qtd;
            for (int r = 0; r < grade->model()->rowCount(); ++r) {
                destacadas << (grade->model()->index(r, 0).data(Qt::BackgroundRole).value<QColor>() ==
                               DM->Repasse.CorDestaque);
                qtd << DM->QryConsulta->valueAt(r, DM->QryConsulta->fieldByName("qtd").index()).toInt();
            }
            // Only BRUNO's row, the second, can match, and it is highlighted exactly when its
            // count is above zero. The case storing 108888889 gives 0 and no highlight.
            EXPECT_EQ(destacadas, QList<bool>({false, k.qtd > 0, false}));
            EXPECT_EQ(qtd, QList<int>({0, k.qtd, 0}));
            // The chooser's own SQL is prepared again on the connection to read the engine's plan,
            // which must show a hash join.
            const QString plano = FbStatement(c, DM->QryConsulta->sqlText()).plan();
            EXPECT_TRUE(plano.contains("HASH")) << plano.toStdString();
            // Closing the dialog from the callback lets exec return before the next case begins.
            f->reject();
        });
        ModalForms::exec(&d);
    }
}

// Esc closes the chooser without a choice, so the shared query is left inactive.
TEST_F(ListaAptas, EscInTheChooserLeavesNoChoice)
{
    Tfrm_ListaAptasConsulta d;
    FormScript forms;
    forms.then([](QDialog* f) {
        auto* grade = controle<DBGrid>(f, "GridListaAptas");
        grade->setFocus();
        QTest::keyClick(grade, Qt::Key_Escape);
    });
    ModalForms::exec(&d);
    EXPECT_FALSE(DM->QryConsulta->active());
}

TEST_F(ListaAptas, AjustarLaysPastedLinesOutAsRowsAndAddsToThoseShown)
{
    PromptScript prompts;
    Tfrm_AtualizacaoAptas w;
    w.show();
    auto* memo = controlePorNome<QPlainTextEdit>(&w, QString::fromUtf8("Linhas da Lista de Aptas (cole aqui)"));
    ASSERT_TRUE(memo);
    memo->setFocus();
    // The pasted text holds two farms: the first has two producers separated by '#', and the
    // second has its farm name broken over two lines.
    memo->insertPlainText(QString::fromUtf8("GO  GOIÁS  RIO VERDE  100  BOA VISTA  109876547 ANA 22222222222#108888888 "
                                            "BRUNO 33333333333\nMT  MATO GROSSO  CUIABA  300  SITIO\n NOVO  131234560 "
                                            "ZECA 11111111111"));
    clicar(controlePorNome<QPushButton>(&w, "Ajustar"));
    // Ajustar rewrites the memo with the joined lines, keeping the accents, and turns those lines
    // into grid rows.
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("GO|GOIÁS|RIO VERDE|100|BOA VISTA|109876547 ANA 22222222222#108888888 "
                                                     "BRUNO 33333333333\nMT|MATO GROSSO|CUIABA|300|SITIO NOVO|131234560 "
                                                     "ZECA 11111111111"));
    auto* grade = controle<DBGrid>(&w, "GridListaAptas");
    auto texto = [&](int linha, int coluna) { return grade->model()->index(linha, coluna).data().toString(); };
    // Ordered by identifier, highest first.
    ASSERT_EQ(grade->model()->rowCount(), 3);
    // MT's identifier 300 sorts first, and its inscription 131234560 is shown padded as
    // 0013123456-0.
    EXPECT_EQ(QStringList({texto(0, 0), texto(0, 2), texto(0, 5), texto(0, 6)}),
              QStringList({"MT", "300", "ZECA", "0013123456-0"}));
    EXPECT_EQ(QStringList({texto(1, 3), texto(1, 4), texto(1, 5)}),
              QStringList({"BOA VISTA", "222.222.222-22", "ANA"}));
    EXPECT_EQ(texto(2, 5), "BRUNO");

    // A second press on the already joined text yields the same three rows again, and they are
    // added to those shown.
    clicar(controlePorNome<QPushButton>(&w, "Ajustar"));
    EXPECT_EQ(grade->model()->rowCount(), 6);

    // A line that cannot be read is named, and no row of that press is added.
    memo->setPlainText("GO  GOIAS  RIO VERDE  1A  FAZ  1 X 1");
    prompts.answer(Prompt::Ok, "A linha 1");
    clicar(controlePorNome<QPushButton>(&w, "Ajustar"));
    EXPECT_EQ(grade->model()->rowCount(), 6);
    prompts.expectAllUsed();
}
