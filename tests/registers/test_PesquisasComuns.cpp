// The pieces the search screens share, run against a small database: the producer x farm boxes and
// their chooser, the filter lines of those boxes, of a number range and of a period, the death and
// disconnection searches that use them, and how every search shows a value stored with blanks around it.
#include "EscolhaTeste.h"
#include "MortesFixture.h"
#include "reports/CaixasProdutor.h"
#include "registers/FaixaSisbov.h"
#include "registers/FiltrosPesquisa.h"
#include "registers/deaths/Tfrm_AnimaisMortesPesquisa.h"
#include "registers/disconnections/DesligarReligar.h"
#include "registers/disconnections/Tfrm_AnimaisDesligarReligarPesquisa.h"
#include "registers/deaths/Tfrm_AnimaisMortes.h"
#include "registers/ownership/Tfrm_AlteracaoPosse.h"
#include "registers/ownership/Tfrm_AlteracaoPosse_Pesquisa.h"
#include "widgets/DBGrid.h"
#include "widgets/FormRegistry.h"
#include "widgets/EditButton.h"
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A name as long as its 100-character column, accents included.
const QString kNomeCheio = QString("JOÃO ") + QString(94, QChar('A')) + "Z";

// A window holding the six producer x farm boxes, as a search screen has them.
struct TelaDeFiltros {
    // Declared before caixas, so the dialog is built first and destroyed last. Its caption is the
    // title that any message raised by these boxes is expected to carry.
    QDialog tela;
    CaixasProdutor caixas;
    TelaDeFiltros()
    {
        tela.setWindowTitle("Pesquisa de Teste");
        // Builds the producer x farm boxes on the dialog. The cases below rely on all six
        // existing, edtCGC included, because the chooser test reads every one of them.
        caixas.criarCaixasFiltro(&tela, true);
    }
};

} // namespace

// Producers 1 (ANA) and 2 (BRUNO), farms 10 (BOA VISTA) and 11 (OUTRA): every pair of them is a row of
// the filter tests; producer 1 holds farm 10 and producer 2 farm 11 in the chooser.
class PesquisasComuns : public MortesFixture {
protected:
    // The pairs the filters leave, as "producer x farm".
    QStringList pares(FiltrosPesquisa& filtros)
    {
        // Runs the filters over a cross join of every producer with every farm. The result shows,
        // pair by pair, which rows each filter lets through.
        Dataset* q = DM->QryPesquisa;
        q->close();
        // Parameters bound by an earlier use of the shared query are dropped before the new text
        // is set. aplicar then binds only this filter's values, after setSql and before open.
        q->clearParams();
        // "where 1 = 1" lets every line from filtros.linhas() follow the condition as it is, with
        // no case for the first one. "order by 1, 2" sorts by producer and then by farm, so the
        // list can be compared with the expected list in order.
        q->setSql((QStringList{"select pt.COD_PROPRIETARIO, pr.COD_PROPRIEDADE",
                               "from PROPRIETARIOS pt, PROPRIEDADES pr where 1 = 1"} +
                   filtros.linhas() + QStringList{"order by 1, 2"})
                      .join('\n'));
        filtros.aplicar(*q);
        q->open();
        QStringList r;
        for (int i = 0; i < q->recordCount(); ++i)
            r << q->valueAt(i, 0).toString() + "x" + q->valueAt(i, 1).toString();
        return r;
    }
};

TEST_F(PesquisasComuns, EachProducerAndFarmBoxNarrowsTheSearchByItsOwnColumn)
{
    // Producer 2 and farm 11 get the 100-character name. The full-column cases can then tell them
    // apart from ANA and BOA VISTA.
    c.execute("update proprietarios set nome_pro = :n where cod_proprietario = 2", {{"n", kNomeCheio}});
    c.execute("update propriedades set razao_social = :n where cod_propriedade = 11", {{"n", kNomeCheio}});
    struct Caso {
        const char* nome;
        std::function<void(CaixasProdutor&)> preencher;
        QStringList esperado;
    };
    // Worked case "boxes together": code 1 keeps producer 1, and kNomeCheio.left(4) is "JOÃO",
    // which only farm 11 now has, so only "1x11" is left. The case "as long, but another name" is
    // also 100 characters but differs in its last letter, so no pair is left.
    const QList<Caso> casos = {
        {"no box filled", [](CaixasProdutor&) {}, {"1x10", "1x11", "2x10", "2x11"}},
        {"producer code", [](CaixasProdutor& k) { k.edtNProprietario->setText("2"); }, {"2x10", "2x11"}},
        {"CPF/CNPJ contained", [](CaixasProdutor& k) { k.edtCGC->setText("444.777"); }, {"1x10", "1x11"}},
        {"producer name contained", [](CaixasProdutor& k) { k.edtProprietario->setText("AN"); }, {"1x10", "1x11"}},
        {"spaces around a name are not part of it", [](CaixasProdutor& k) { k.edtProprietario->setText(" ANA "); },
         {"1x10", "1x11"}},
        {"a box of spaces filters nothing", [](CaixasProdutor& k) { k.edtPropriedade->setText("   "); },
         {"1x10", "1x11", "2x10", "2x11"}},
        {"the whole name of a full column", [](CaixasProdutor& k) { k.edtProprietario->setText(kNomeCheio); },
         {"2x10", "2x11"}},
        {"as long, but another name", [](CaixasProdutor& k) { k.edtProprietario->setText(kNomeCheio.left(99) + "Y"); },
         {}},
        {"farm code", [](CaixasProdutor& k) { k.edtNPropriedade->setText("11"); }, {"1x11", "2x11"}},
        {"farm identifier", [](CaixasProdutor& k) { k.edtIDSisbov->setText("1234"); }, {"1x10", "2x10"}},
        {"farm name contained", [](CaixasProdutor& k) { k.edtPropriedade->setText("VIST"); }, {"1x10", "2x10"}},
        {"the farm's whole name", [](CaixasProdutor& k) { k.edtPropriedade->setText(kNomeCheio); }, {"1x11", "2x11"}},
        {"boxes together", [](CaixasProdutor& k) {
             k.edtNProprietario->setText("1");
             k.edtPropriedade->setText(kNomeCheio.left(4));
         },
         {"1x11"}},
    };
    for (const Caso& k : casos) {
        // A fresh window for each case, so text typed for one case never stays behind to filter
        // the next.
        TelaDeFiltros t;
        k.preencher(t.caixas);
        FiltrosPesquisa filtros;
        filtros.produtorPropriedade(t.caixas);
        EXPECT_EQ(pares(filtros), k.esperado) << k.nome;
        // The screens that name the five boxes one by one (they have no CPF/CNPJ box) filter alike.
        if (t.caixas.edtCGC->text().isEmpty()) {
            FiltrosPesquisa cinco;
            cinco.produtorPropriedade(t.caixas.edtNProprietario, t.caixas.edtProprietario, t.caixas.edtNPropriedade,
                                      t.caixas.edtIDSisbov, t.caixas.edtPropriedade);
            EXPECT_EQ(pares(cinco), k.esperado) << k.nome << " (five boxes)";
        }
    }
}

// The chooser fills every box the screen has; a screen that starts over closes the shared queries first,
// a search that keeps its result on show leaves them open; a chooser closed without a choice changes nothing.
TEST_F(PesquisasComuns, TheChooserFillsTheBoxesAndClosesTheSharedQueriesOnlyWhenAsked)
{
    struct Caso {
        const char* nome;
        CaixasProdutor::Consultas consultas;
        bool escolhe;
        // Whether the query left open before calling the chooser is still active after it returns.
        bool pesquisaAberta;   // the earlier search after the chooser
    };
    const Caso casos[] = {
        {"keep", CaixasProdutor::Consultas::Manter, true, true},
        {"close", CaixasProdutor::Consultas::Fechar, true, false},
        {"cancelled", CaixasProdutor::Consultas::Manter, false, true},
    };
    for (const Caso& k : casos) {
        TelaDeFiltros t;
        // A name typed before the chooser opens. It must give way to the chosen producer's name,
        // or stay as it is when the chooser is closed with no choice.
        t.caixas.edtProprietario->setText("ANTES");
        // A trivial query stands for an earlier search on the shared query. Its active state
        // afterwards shows whether escolherProdutor closed the shared queries.
        DM->QryPesquisa->close();
        DM->QryPesquisa->setSql("select 1 from RDB$DATABASE");
        DM->QryPesquisa->open();
        FormScript forms;
        // The scripted chooser picks the row whose COD_PROPRIEDADE is 11, or, given an empty
        // value, closes without a choice.
        forms.then(escolherLinha("COD_PROPRIEDADE", k.escolhe ? QVariant(11) : QVariant()));
        // escolherProdutor returns whether a row was chosen; pending() then confirms the chooser
        // was really shown.
        EXPECT_EQ(t.caixas.escolherProdutor("N", k.consultas), k.escolhe) << k.nome;
        EXPECT_EQ(forms.pending(), 0) << k.nome;
        // The "N" passed in ends up in DM->Repasse.SomenteCertificadas even when the chooser is
        // cancelled.
        EXPECT_EQ(DM->Repasse.SomenteCertificadas, "N") << k.nome;
        EXPECT_EQ(DM->QryPesquisa->active(), k.pesquisaAberta) << k.nome;
        const QStringList caixas = {t.caixas.edtNProprietario->text(), t.caixas.edtCGC->text(),
                                    t.caixas.edtProprietario->text(),  t.caixas.edtNPropriedade->text(),
                                    t.caixas.edtIDSisbov->text(),      t.caixas.edtPropriedade->text()};
        // Farm 11 belongs to producer 2 in the chooser, so choosing it fills all six boxes with
        // producer 2's and farm 11's data. On cancel only "ANTES" remains.
        EXPECT_EQ(caixas, k.escolhe ? QStringList({"2", "222.333.444-05", "BRUNO", "11", "555", "OUTRA"})
                                    : QStringList({"", "", "ANTES", "", "", ""}))
            << k.nome;
    }
}

TEST_F(PesquisasComuns, ARangeIsTakenInOrderAndRefusedWhenItsEndsDiffer)
{
    QDialog tela;
    tela.setWindowTitle("Pesquisa de Teste");
    QLineEdit *inicial = nullptr, *final_ = nullptr;
    // criarCaixas builds the two boxes on the dialog and hands them back through the two pointer
    // references.
    FaixaSisbov::criarCaixas(&tela, inicial, final_);
    auto numeros = [&](FiltrosPesquisa& filtros) {
        Dataset* q = DM->QryPesquisa;
        q->close();
        q->clearParams();
        q->setSql(("select a.NRO_SISBOV from ANIMAIS a where 1 = 1\n" + filtros.linhas().join('\n') +
                   "\norder by a.NRO_SISBOV")
                      .trimmed());
        filtros.aplicar(*q);
        q->open();
        QList<qint64> r;
        for (int i = 0; i < q->recordCount(); ++i)
            r << q->valueAt(i, 0).toLongLong();
        return r;
    };
    struct Caso {
        const char* nome;
        QString de, ate;
        QList<qint64> esperado;
        QString deDepois, ateDepois;   // the boxes after the search
    };
    // Whole SISBOV numbers of the fixture's animals as text, unlike the six-digit management
    // numbers of the first case.
    const QString n1 = QString::number(n[1]), n2 = QString::number(n[2]);
    // What an empty range must return: the fixture's animals n plus outraFazenda and jaMorto.
    const QList<qint64> todos = n + QList<qint64>{outraFazenda, jaMorto};
    const Caso casos[] = {
        {"management numbers", "000102", "000103", {n[1], n[2]}, "000102", "000103"},
        {"whole numbers backwards are swapped in the boxes", n2, n1, {n[1], n[2]}, n1, n2},
        {"one end missing: no range", n1, "", todos, n1, ""},
    };
    for (const Caso& k : casos) {
        inicial->setText(k.de);
        final_->setText(k.ate);
        FiltrosPesquisa filtros;
        // faixa returns true when it accepts the boxes. With one end missing it still accepts them
        // but adds no range, so every animal is listed.
        ASSERT_TRUE(filtros.faixa(inicial, final_, "a", {})) << k.nome;
        EXPECT_EQ(numeros(filtros), k.esperado) << k.nome;
        // The boxes are checked too, because a backwards range is not only searched in order but
        // also written back swapped. For example, n2 and n1 become n1 and n2.
        EXPECT_EQ(inicial->text(), k.deDepois) << k.nome;
        EXPECT_EQ(final_->text(), k.ateDepois) << k.nome;
    }

    // A six-digit management number against a whole SISBOV number: the two ends differ in length.
    inicial->setText("000102");
    final_->setText(n2);
    FiltrosPesquisa filtros;
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QString("Tamanhos dos Números Sisbov são Diferentes, revise!"));
    // The range is refused with one message, titled with the caption of the window that holds the
    // boxes, and leaves the filter with no lines.
    EXPECT_FALSE(filtros.faixa(inicial, final_, "a", {}));
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].title, "Pesquisa de Teste") << "titled with the screen's caption";
    EXPECT_TRUE(filtros.linhas().isEmpty()) << "a refused range adds nothing";
}

TEST_F(PesquisasComuns, APeriodGivenBackwardsIsSwappedInItsBoxes)
{
    // Reused across the cases; each case sets both dates before building a fresh filter.
    QDateEdit inicio, fim;
    struct Caso {
        QDate de, ate;
        QDate deDepois, ateDepois;
    };
    const Caso casos[] = {
        {QDate(2024, 5, 1), QDate(2024, 6, 30), QDate(2024, 5, 1), QDate(2024, 6, 30)},
        {QDate(2024, 6, 30), QDate(2024, 5, 1), QDate(2024, 5, 1), QDate(2024, 6, 30)},
        {QDate(2024, 5, 1), QDate(2024, 5, 1), QDate(2024, 5, 1), QDate(2024, 5, 1)},
    };
    for (const Caso& k : casos) {
        inicio.setDate(k.de);
        fim.setDate(k.ate);
        FiltrosPesquisa filtros;
        // periodo puts a later start into the end box and an earlier end into the start box, then
        // filters a.DATA_INCLUSAO between them.
        filtros.periodo(&inicio, &fim, "a.DATA_INCLUSAO");
        EXPECT_EQ(inicio.date(), k.deDepois);
        EXPECT_EQ(fim.date(), k.ateDepois);
        Dataset* q = DM->QryPesquisa;
        q->close();
        q->clearParams();
        // A one-row derived table dated 2024-05-01. That date is the lower end of every case and
        // also the upper end in the last one, so a count of 1 in each case shows that both bounds
        // are inclusive.
        q->setSql("select count(*) from (select cast('2024-05-01' as date) as DATA_INCLUSAO from RDB$DATABASE) a "
                  "where 1 = 1\n" + filtros.linhas().join('\n'));
        filtros.aplicar(*q);
        q->open();
        EXPECT_EQ(q->valueAt(0, 0).toInt(), 1) << "both ends belong to the period";
    }
}

// The death and disconnection searches take the producer's and the farm's whole names: each box alone finds
// the one operation of that producer and farm, with no error about the text's length.
TEST_F(PesquisasComuns, DeathAndDisconnectionSearchesByTheWholeProducerAndFarmNames)
{
    c.execute("update proprietarios set nome_pro = :n where cod_proprietario = 1", {{"n", kNomeCheio}});
    c.execute("update propriedades set razao_social = :n where cod_propriedade = 10", {{"n", kNomeCheio}});
    // A death of animal n[0], recorded for producer 1 on farm 10, whose names were just set to the
    // full 100 characters.
    const int morte = Mortes::gravar(c, notificacao({morto(n[0])}));
    DesligarReligar::Fonte fonte;
    fonte.origem = DesligarReligar::Origem::Arquivo;
    fonte.codPropriedade = 10;
    fonte.codProprietario = 1;
    fonte.numeros = {n[1]};
    // A disconnection of n[1] for the same producer and farm. The id of the stored operation is
    // what the search must return.
    const int desligamento = DesligarReligar::gravar(c, DesligarReligar::Operacao::Desligar, fonte).id;

    // Each box is filled alone, the other cleared. Each search must then find exactly the
    // operation recorded above.
    auto buscarPorNomes = [](QDialog& tela, CaixasProdutor& caixas, QPushButton* buscar, int esperado) {
        tela.show();
        for (QLineEdit* caixa : {static_cast<QLineEdit*>(caixas.edtProprietario), caixas.edtPropriedade}) {
            caixas.edtProprietario->clear();
            caixas.edtPropriedade->clear();
            digitar(caixa, kNomeCheio);
            // The box must keep all 100 typed characters, accents included, with nothing cut by a
            // length limit.
            ASSERT_EQ(caixa->text(), kNomeCheio);
            PromptScript prompts;   // no message may come
            clicar(buscar);
            prompts.expectAllUsed();
            const std::string nome = tela.objectName().toStdString() + " " + caixa->objectName().toStdString();
            ASSERT_TRUE(DM->QryPesquisa->active()) << nome;
            EXPECT_EQ(DM->QryPesquisa->recordCount(), 1) << nome;
            // Besides the count, the single row must be the operation recorded for this screen,
            // not another row.
            EXPECT_EQ(DM->QryPesquisa->value("ID").toInt(), esperado) << nome;
        }
    };
    {
        // In its own block, so the death search is destroyed before the disconnection search is
        // created.
        Tfrm_AnimaisMortesPesquisa mortes;
        buscarPorNomes(mortes, mortes, mortes.btnBuscar, morte);
    }
    Tfrm_AnimaisDesligarReligarPesquisa desligamentos;
    buscarPorNomes(desligamentos, desligamentos, desligamentos.btnBuscar, desligamento);
}

// A CPF/CNPJ and an animal's sex an older database stored with blanks around them are shown without the blanks by
// every search and chooser of the registers that lists them, and by the screens they open; a value stored
// without blanks (producer 2's CPF, a sex after the blank-spelt ones) is shown as it is.
TEST_F(PesquisasComuns, SearchesAndChoosersShowCpfCnpjNirfAndSexWithoutTheBlanksAroundThem)
{
    const QString cpf = "111.444.777-35", cnpj = "12.345.678/0001-95";
    // Blanks on both sides of producer 1's CPF. The maker's CNPJ below has one leading blank only,
    // and the NIRF has blanks on both sides.
    c.execute("update proprietarios set cpf_cgc = :c where cod_proprietario = 1", {{"c", " " + cpf + " "}});
    c.execute("insert into fabricantes (id, razao_social, cpf_cgc) values (1, 'ALLFLEX', :c)", {{"c", " " + cnpj}});
    const QString nirf = "12345679";
    c.execute("update propriedades set nirf = :n where cod_propriedade = 10", {{"n", " " + nirf + " "}});
    // One sex with a leading blank and one with a trailing blank. n[2] keeps the sex the fixture
    // stored.
    c.execute("update animais set sexo = ' Macho' where nro_sisbov = :n", {{"n", n[0]}});
    c.execute("update animais set sexo = 'Fêmea ' where nro_sisbov = :n", {{"n", n[1]}});
    // One operation of each kind of producer 1 on farm 10 (the ownership change to producer 1 from producer 2).
    const int morte = Mortes::gravar(c, notificacao({morto(n[9])}));
    DesligarReligar::Fonte fonte;
    fonte.origem = DesligarReligar::Origem::Arquivo;
    fonte.codPropriedade = 10;
    fonte.codProprietario = 1;
    fonte.numeros = {n[8]};
    DesligarReligar::gravar(c, DesligarReligar::Operacao::Desligar, fonte);
    // Lot 50 of producer 1 on farm 10 holds n[0], n[1] and n[2], so the lot screens list the three
    // sexes.
    c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
              "values (50, 10, 1, 'L1', 'PASTO', 'Pasto')");
    const QVariantMap tres{{"a", n[0]}, {"b", n[1]}, {"c", n[2]}};
    c.execute("update animais set id_lote = 50 where nro_sisbov in (:a, :b, :c)", tres);
    // Ownership change 5 goes from producer 2 to producer 1. CPF_CGC therefore shows producer 2's
    // CPF, stored with no blanks, and CPF_CGC_DESTINO shows producer 1's trimmed CPF.
    c.execute("insert into alteracaoposse (id_alteracaoposse, cod_propriedade, cod_proprietario, "
              "cod_proprietario_destino, data) values (5, 10, 2, 1, '2024-05-02')");
    // As an earlier version recorded a sex stored after a blank, cut to the column.
    c.execute("insert into alteracaoposse_animais (id_alteracaoposse, id_alteracaoposse_animal, nro_sisbov, raca, "
              "sexo) values (5, 1, :n, 'NE', ' Mach')",
              {{"n", n[0]}});
    c.execute("insert into alteracoes (id_alteracao, cod_propriedade, cod_proprietario, data) "
              "values (7, 10, 1, '2024-05-02')");
    c.execute("insert into alteracoes_animais (id_alteracao, nro_sisbov, data_nasc, n_data_nasc, data_identificacao, "
              "n_data_identificacao, raca, n_raca, sexo, n_sexo) values (7, :n, '2023-01-10', '2023-01-10', "
              "'2023-03-01', '2023-03-01', 'NE', 'NE', ' Macho', 'Fêmea ')",
              {{"n", n[0]}});
    c.execute("insert into reidentificacao (id, cod_propriedade, cod_proprietario, data) "
              "values (3, 10, 1, '2024-05-02')");
    // The old number n[0] carries ' Macho' and the new number n[1] carries 'Fêmea ' from the
    // animal updates above. This is why ANTIGO_SEXO and NOVO_SEXO expect "Macho" and "Fêmea".
    c.execute("insert into reidentificacao_animais (reidentificacao_id, data_reidentificacao, sisbov_antigo, "
              "sisbov_novo) values (3, '2024-05-02', :a, :n)",
              {{"a", n[0]}, {"n", n[1]}});
    c.execute("insert into cadastros (id, cod_propriedade, cod_proprietario, data) values (4, 10, 1, '2024-05-02')");
    c.execute("insert into cadastros_animais (cadastro_id, nro_sisbov, sexo) values (4, :n, ' Macho')", {{"n", n[0]}});
    // Request 900 covers n[0] to n[2] and names maker 1. The stock screens then reach the
    // producer's CPF and the maker's CNPJ through it.
    c.execute("insert into solicitacao (id, solicitacao, data_solicitacao, cod_propriedade, cod_proprietario, "
              "sisbov_inicial, sisbov_final, qtd_autorizada, qtd_uso, qtd_cancelada, qtd_certificadora, "
              "cod_fabricante) values (1, 900, '2023-01-05', 10, 1, :i, :f, 3, 3, 0, 3, 1)",
              {{"i", n[0]}, {"f", n[2]}});
    c.execute("update animais set solicitacao = 900 where nro_sisbov in (:a, :b, :c)", tres);

    // The value of a column in the row of a list whose key column holds the key.
    auto na = [](const Dataset* lista, const char* chave, const QVariant& valor, const char* coluna) -> QVariant {
        // Markers instead of values, so a failed check reads as a closed list or a missing row
        // rather than an empty text.
        if (!lista->active())
            return QStringLiteral("<fechada>");
        const int linha = lista->find(chave, {valor});
        return linha < 0 ? QVariant(QStringLiteral("<sem linha>"))
                         : lista->valueAt(linha, lista->fieldByName(coluna).index());
    };
    struct Esperado {
        const Dataset* lista;
        const char *chave;
        QVariant valor;
        const char* coluna;
        QString mostrado;
    };
    struct Tela {
        const char* classe;
        QList<Esperado> esperados;
        // For a screen whose detail list follows the current row of its search.
        // Tfrm_EstoquesPesquisa must stand on n[0] before its second list shows request 900.
        const char* chaveDaPesquisa = nullptr;   // the search's row to stand on, when its details are looked at
        QVariant linhaDaPesquisa;
    };
    // The lists shared through DM that the screens fill. Each expected row names the one to read,
    // or none for the screen's own QryPrincipal.
    Dataset *pesquisa = DM->QryPesquisa, *segunda = DM->QrySegunda, *terceira = DM->QryTerceira,
            *consulta = DM->QryConsulta, *principal = DM->QryPrincipal;
    const QList<Tela> telas = {
        {"Tfrm_AnimaisMortesPesquisa", {{pesquisa, "ID", morte, "CPF_CGC", cpf}, {pesquisa, "ID", morte, "NIRF", nirf}}},
        {"Tfrm_AnimaisDesligarReligarPesquisa", {{pesquisa, "COD_PROPRIETARIO", 1, "CPF_CGC", cpf}}},
        {"Tfrm_LotePesquisa",
         {{pesquisa, "ID_LOTE", 50, "CPF_CGC", cpf},
          {terceira, "NRO_SISBOV", n[0], "SEXO", "Macho"},
          {terceira, "NRO_SISBOV", n[1], "SEXO", QStringLiteral("Fêmea")},
          {terceira, "NRO_SISBOV", n[2], "SEXO", "Macho"}}},
        {"Tfrm_LoteConsulta", {{consulta, "ID_LOTE", 50, "CPF_CGC", cpf}}},
        {"Tfrm_AlteracaoPosse_Pesquisa",
         {{pesquisa, "ID_ALTERACAOPOSSE", 5, "CPF_CGC", "222.333.444-05"},
          {pesquisa, "ID_ALTERACAOPOSSE", 5, "CPF_CGC_DESTINO", cpf},
          {segunda, "NRO_SISBOV", n[0], "SEXO", "Mach"}}},
        {"Tfrm_AnimaisPesquisaAlteracoes",
         {{pesquisa, "ID_ALTERACAO", 7, "CPF_CGC", cpf},
          {segunda, "NRO_SISBOV", n[0], "SEXO", "Macho"},
          {segunda, "NRO_SISBOV", n[0], "N_SEXO", QStringLiteral("Fêmea")}}},
        {"Tfrm_AnimaisPesquisaReidentificacoes",
         {{pesquisa, "ID", 3, "CPF_CGC", cpf},
          {segunda, "SISBOV_ANTIGO", n[0], "ANTIGO_SEXO", "Macho"},
          {segunda, "SISBOV_ANTIGO", n[0], "NOVO_SEXO", QStringLiteral("Fêmea")}}},
        {"Tfrm_AnimaisPesquisaCadastros",
         {{pesquisa, "ID", 4, "CPF_CGC", cpf},
          {pesquisa, "ID", 4, "NIRF", nirf},
          {segunda, "NRO_SISBOV", n[0], "SEXO", "Macho"}}},
        {"Tfrm_EstoquesPesquisa",
         {{pesquisa, "NRO_SISBOV", n[0], "SEXO", "Macho"},
          {pesquisa, "NRO_SISBOV", n[1], "SEXO", QStringLiteral("Fêmea")},
          {pesquisa, "NRO_SISBOV", n[2], "SEXO", "Macho"},
          {segunda, "SOLICITACAO", 900, "CPF_CGC", cpf}},
         "NRO_SISBOV",
         n[0]},
        {"Tfrm_EstoqueEditarSolicitacao",
         {{nullptr, "SOLICITACAO", 900, "CPF_CGC", cpf}, {nullptr, "SOLICITACAO", 900, "FABRICANTE_CGC", cnpj}}},
        {"Tfrm_ProprietariosPesquisa",
         {{pesquisa, "COD_PROPRIETARIO", 1, "CPF_CGC", cpf},
          {pesquisa, "COD_PROPRIETARIO", 2, "CPF_CGC", "222.333.444-05"}}},
        {"Tfrm_ProprietariosConsulta", {{consulta, "COD_PROPRIETARIO", 1, "CPF_CGC", cpf}}},
        {"Tfrm_ConsultaERASxProdutor",
         {{consulta, "COD_PROPRIETARIO", 1, "CPF_CGC", cpf}, {consulta, "COD_PROPRIETARIO", 1, "NIRF", nirf}}},
        {"Tfrm_InscricoesCadastro",
         {{principal, "COD_PROPRIETARIO", 1, "CPF_CGC", cpf}, {principal, "COD_PROPRIETARIO", 1, "NIRF", nirf}}},
        {"Tfrm_PropriedadesPesquisa", {{pesquisa, "COD_PROPRIEDADE", 10, "NIRF", nirf}}},
        {"Tfrm_PropriedadesConsulta", {{consulta, "COD_PROPRIEDADE", 10, "NIRF", nirf}}},
        {"Tfrm_FabricantesPesquisa", {{pesquisa, "ID", 1, "CPF_CGC", cnpj}}},
        {"Tfrm_FabricantesConsulta", {{consulta, "ID", 1, "CPF_CGC", cnpj}}},
    };
    for (const Tela& t : telas) {
        SCOPED_TRACE(t.classe);
        // Closes the shared lists before each screen, so a list left open by the screen before
        // cannot pass this one's checks.
        DM->FecharQrys();
        // The screen is built from its class name and deleted through the pointer once its checks
        // end.
        std::unique_ptr<QDialog> tela(FormRegistry::create(t.classe));
        tela->show();
        // Search screens name their button either btnBuscar or btn_Buscar. Screens with neither
        // are checked as they stand after being shown.
        for (const char* nome : {"btnBuscar", "btn_Buscar"})
            if (auto* b = tela->findChild<QPushButton*>(nome))
                clicar(b);
        if (t.chaveDaPesquisa)
            ASSERT_TRUE(pesquisa->locate(t.chaveDaPesquisa, t.linhaDaPesquisa));
        for (const Esperado& e : t.esperados) {
            // Without a shared list named, the screen's own QryPrincipal.
            const Dataset* lista = e.lista;
            // Among the screen's own datasets, the one named QryPrincipal is used for rows that
            // name no shared list.
            for (const Dataset* d : tela->findChildren<Dataset*>())
                if (!lista && d->name == QLatin1String("QryPrincipal"))
                    lista = d;
            ASSERT_TRUE(lista);
            EXPECT_EQ(na(lista, e.chave, e.valor, e.coluna).toString(), e.mostrado)
                << e.coluna << " of " << e.valor.toString().toStdString();
        }
    }

    // The screens opened on a death and on an ownership change show the producer's CPF/CNPJ the same way.
    Tfrm_AnimaisMortes mortes;
    // Opening the death notification fills the edit screen's CPF/CNPJ box, which must hold the
    // trimmed CPF.
    ASSERT_TRUE(mortes.carregarNotificacao(morte));
    EXPECT_EQ(mortes.edtCGC->text(), cpf);
    DM->FecharQrys();
    Tfrm_AlteracaoPosse_Pesquisa posses;
    posses.show();
    clicar(posses.btn_Buscar);
    // The script is set before the edit button is clicked, so it receives the ownership screen
    // that the click opens.
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* posse = qobject_cast<Tfrm_AlteracaoPosse*>(d);
        ASSERT_TRUE(posse);
        EXPECT_EQ(posse->edt_CGC->text(), "222.333.444-05");
        EXPECT_EQ(posse->edt_CGCDestino->text(), cpf);
        // The animal grid's SEXO column at row 0, the only animal of change 5. It shows the stored
        // ' Mach' without its blank.
        const int coluna = posse->GridAnimais->datasetModel()->columnOfField("SEXO");
        EXPECT_EQ(posse->GridAnimais->model()->index(0, coluna).data().toString(), "Mach");
        // Closes the ownership screen without saving, so the click returns and pending() can
        // confirm it was opened.
        d->reject();
    });
    clicar(posses.btn_Editar);
    EXPECT_EQ(forms.pending(), 0);
}
