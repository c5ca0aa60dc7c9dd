// The pieces the search screens share, run against a small database: the producer x farm boxes and
// their chooser, the filter lines of those boxes, of a number range and of a period, and the death and
// disconnection searches that use them.
#include "EscolhaTeste.h"
#include "MortesFixture.h"
#include "reports/CaixasProdutor.h"
#include "registers/FaixaSisbov.h"
#include "registers/FiltrosPesquisa.h"
#include "registers/deaths/Tfrm_AnimaisMortesPesquisa.h"
#include "registers/disconnections/DesligarReligar.h"
#include "registers/disconnections/Tfrm_AnimaisDesligarReligarPesquisa.h"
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
    QDialog tela;
    CaixasProdutor caixas;
    TelaDeFiltros()
    {
        tela.setWindowTitle("Pesquisa de Teste");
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
        Dataset* q = DM->QryPesquisa;
        q->close();
        q->clearParams();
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
    c.execute("update proprietarios set nome_pro = :n where cod_proprietario = 2", {{"n", kNomeCheio}});
    c.execute("update propriedades set razao_social = :n where cod_propriedade = 11", {{"n", kNomeCheio}});
    struct Caso {
        const char* nome;
        std::function<void(CaixasProdutor&)> preencher;
        QStringList esperado;
    };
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
        bool pesquisaAberta;   // the earlier search after the chooser
    };
    const Caso casos[] = {
        {"keep", CaixasProdutor::Consultas::Manter, true, true},
        {"close", CaixasProdutor::Consultas::Fechar, true, false},
        {"cancelled", CaixasProdutor::Consultas::Manter, false, true},
    };
    for (const Caso& k : casos) {
        TelaDeFiltros t;
        t.caixas.edtProprietario->setText("ANTES");
        DM->QryPesquisa->close();
        DM->QryPesquisa->setSql("select 1 from RDB$DATABASE");
        DM->QryPesquisa->open();
        FormScript forms;
        forms.then(escolherLinha("COD_PROPRIEDADE", k.escolhe ? QVariant(11) : QVariant()));
        EXPECT_EQ(t.caixas.escolherProdutor("N", k.consultas), k.escolhe) << k.nome;
        EXPECT_EQ(forms.pending(), 0) << k.nome;
        EXPECT_EQ(DM->Repasse.SomenteCertificadas, "N") << k.nome;
        EXPECT_EQ(DM->QryPesquisa->active(), k.pesquisaAberta) << k.nome;
        const QStringList caixas = {t.caixas.edtNProprietario->text(), t.caixas.edtCGC->text(),
                                    t.caixas.edtProprietario->text(),  t.caixas.edtNPropriedade->text(),
                                    t.caixas.edtIDSisbov->text(),      t.caixas.edtPropriedade->text()};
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
    const QString n1 = QString::number(n[1]), n2 = QString::number(n[2]);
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
        ASSERT_TRUE(filtros.faixa(inicial, final_, "a", {})) << k.nome;
        EXPECT_EQ(numeros(filtros), k.esperado) << k.nome;
        EXPECT_EQ(inicial->text(), k.deDepois) << k.nome;
        EXPECT_EQ(final_->text(), k.ateDepois) << k.nome;
    }

    inicial->setText("000102");
    final_->setText(n2);
    FiltrosPesquisa filtros;
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QString("Tamanhos dos Números Sisbov são Diferentes, revise!"));
    EXPECT_FALSE(filtros.faixa(inicial, final_, "a", {}));
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].title, "Pesquisa de Teste") << "titled with the screen's caption";
    EXPECT_TRUE(filtros.linhas().isEmpty()) << "a refused range adds nothing";
}

TEST_F(PesquisasComuns, APeriodGivenBackwardsIsSwappedInItsBoxes)
{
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
        filtros.periodo(&inicio, &fim, "a.DATA_INCLUSAO");
        EXPECT_EQ(inicio.date(), k.deDepois);
        EXPECT_EQ(fim.date(), k.ateDepois);
        Dataset* q = DM->QryPesquisa;
        q->close();
        q->clearParams();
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
    const int morte = Mortes::gravar(c, notificacao({morto(n[0])}));
    DesligarReligar::Fonte fonte;
    fonte.origem = DesligarReligar::Origem::Arquivo;
    fonte.codPropriedade = 10;
    fonte.codProprietario = 1;
    fonte.numeros = {n[1]};
    const int desligamento = DesligarReligar::gravar(c, DesligarReligar::Operacao::Desligar, fonte).id;

    auto buscarPorNomes = [](QDialog& tela, CaixasProdutor& caixas, QPushButton* buscar, int esperado) {
        tela.show();
        for (QLineEdit* caixa : {static_cast<QLineEdit*>(caixas.edtProprietario), caixas.edtPropriedade}) {
            caixas.edtProprietario->clear();
            caixas.edtPropriedade->clear();
            digitar(caixa, kNomeCheio);
            ASSERT_EQ(caixa->text(), kNomeCheio);
            PromptScript prompts;   // no message may come
            clicar(buscar);
            prompts.expectAllUsed();
            const std::string nome = tela.objectName().toStdString() + " " + caixa->objectName().toStdString();
            ASSERT_TRUE(DM->QryPesquisa->active()) << nome;
            EXPECT_EQ(DM->QryPesquisa->recordCount(), 1) << nome;
            EXPECT_EQ(DM->QryPesquisa->value("ID").toInt(), esperado) << nome;
        }
    };
    {
        Tfrm_AnimaisMortesPesquisa mortes;
        buscarPorNomes(mortes, mortes, mortes.btnBuscar, morte);
    }
    Tfrm_AnimaisDesligarReligarPesquisa desligamentos;
    buscarPorNomes(desligamentos, desligamentos, desligamentos.btnBuscar, desligamento);
}
