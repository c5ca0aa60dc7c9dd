// Linking animals to a lot, driven through the screen's widgets: the choices of producer, farm and lot,
// the two sources, the division rules and the save.
#include "ControlesTeste.h"
#include "EscolhaTeste.h"
#include "ProgramFixture.h"
#include "RebanhoLotes.h"
#include "registers/lots/ListasLote.h"
#include "registers/lots/Tfrm_LoteVincularAnimais.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/TwoColumnComboBox.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using R = RebanhoLotes;

class LoteVincular : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    RebanhoLotes herd{c};
    Tfrm_LoteVincularAnimais f;

    void SetUp() override
    {
        Clock::setFixed(QDateTime(R::base(), QTime(10, 0)));
        ativar(&f);
    }
    void TearDown() override { Clock::setFixed({}); }

    template <class T = QWidget>
    T* w(const char* nome)
    {
        T* x = f.findChild<T*>(nome);
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    void clicar(const char* nome) { QTest::mouseClick(w<QPushButton>(nome), Qt::LeftButton); }
    void divisao(int i)
    {
        auto* rb = w<QRadioButton>(qPrintable(QString("rbDivisao%1").arg(i)));
        QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(6, rb->height() / 2));
    }
    // "Novo!", farm 10 in the producer x farm chooser, then `lote` in the lot chooser.
    void novo(int lote)
    {
        FormScript forms;
        forms.then(escolherLinha("COD_PROPRIEDADE", 10)).then(escolherLinha("ID_LOTE", lote));
        clicar("btnNovo");
        EXPECT_EQ(forms.pending(), 0);
        ativar(&f);
    }
    // "Buscar..." of the range with the boxes as they are.
    void buscarFaixa() { clicar("btnBuscarFaixa"); }
    static QList<qint64> numeros(const Dataset* t)
    {
        QList<qint64> out;
        for (const Lotes::Animal& a : ListasLote::animais(*t))
            out << a.nroSisbov;
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The whole road of a new user: producer and farm, the lot, a collection, the males by the rule and one
// female picked by hand, saved in one go.
TEST_F(LoteVincular, MainRoadLinksACollectionsAnimals)
{
    EXPECT_FALSE(f.grpCabecalho->isEnabled());
    EXPECT_FALSE(f.grpFiltros->isEnabled());
    novo(herd.l2);
    EXPECT_EQ(f.cabecalho.edtPropriedade->text(), "BOA VISTA");
    EXPECT_EQ(f.cabecalho.edtCGC->text(), "111.444.777-35");
    EXPECT_EQ(DM->Repasse.SomenteCertificadas, "S");
    EXPECT_EQ(f.edtNLote->text(), QString::number(herd.l2));
    EXPECT_EQ(f.edtLote->text(), "L2 - CURRAL NOVO");
    EXPECT_FALSE(f.grpLote->isEnabled());
    EXPECT_TRUE(f.grpFiltros->isEnabled());
    EXPECT_TRUE(DM->Repasse.FiltroProprietario.isEmpty() && DM->Repasse.FiltroPropriedade.isEmpty()) << "filters cleared after the choosers";

    {
        FormScript forms;
        forms.then([&](QDialog* d) {
            EXPECT_EQ(DM->Repasse.FiltroPropriedade, "10") << "the collection chooser sees the farm";
            escolherLinha("ID_COLETA", herd.c1)(d);
        });
        clicarBotaoDaCaixa(f.edtDataColeta);
    }
    ativar(&f);
    EXPECT_EQ(f.edtNColeta->text(), QString::number(herd.c1));
    EXPECT_EQ(f.edtDataColeta->text(), "20/05/2024");
    clicar("btnBuscarColeta");
    EXPECT_EQ(numeros(f.MemTableDisponiveis), (QList<qint64>{R::M1, R::M2, R::M3, R::F1, R::F2}));
    EXPECT_TRUE(f.grpVincular->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());

    divisao(1);   // Machos, every age
    clicar("btnSelecionar");
    EXPECT_EQ(numeros(f.MemTableSelecionados), (QList<qint64>{R::M1, R::M2, R::M3}));
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    divisao(0);   // Manual: the row clicked
    clicarLinha(f.GridDisponiveis, 1);
    clicar("btnSelecionar");
    EXPECT_EQ(numeros(f.MemTableSelecionados), (QList<qint64>{R::M1, R::M2, R::M3, R::F2}));
    EXPECT_EQ(numeros(f.MemTableDisponiveis), QList<qint64>{R::F1});

    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Animais Alocados com Sucesso!");
    clicar("btnSalvar");
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].title, "Lotes - Vincular Animais");
    for (qint64 n : {R::M1, R::M2, R::M3, R::F2})
        EXPECT_EQ(R::loteDe(c, n).toInt(), herd.l2) << n;
    EXPECT_TRUE(R::loteDe(c, R::F1).isNull());
    const auto movimentos = R::movimentos(c);
    ASSERT_EQ(movimentos.size(), 4);
    for (const QVariantList& m : movimentos) {
        EXPECT_EQ(m[0].toInt(), 0) << "linked from no lot, also from a collection";
        EXPECT_EQ(m[1].toInt(), herd.l2);
        EXPECT_EQ(m[4].toDate(), R::base());
        EXPECT_TRUE(m[5].isNull()) << "no collection written";
    }
    // Back to idle.
    EXPECT_TRUE(f.btnNovo->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_TRUE(f.MemTableDisponiveis->isEmpty());
    EXPECT_TRUE(f.edtNLote->text().isEmpty());
}

// Every division mode, with the age-class box where it counts, over the six free animals of a range
// search; a rule whose box has no choice moves nothing and says what to choose.
TEST_F(LoteVincular, DivisionModesWithTheAgeClassBox)
{
    novo(herd.l1);
    struct Case {
        int divisao;         // 0 Manual, 1 Machos, 2 Fêmeas, 3 Arroba/30, 4 Raça
        const char* era;     // BoxERAS
        const char* arroba;  // BoxArroba30 (null: no choice)
        const char* raca;    // BoxNRaca code (null: no choice)
        QList<qint64> esperado;
        const char* aviso;
    };
    const Case cases[] = {
        {0, "Todos", nullptr, nullptr, {R::M1}, nullptr},   // the current row: the first
        {1, "Todos", nullptr, nullptr, {R::M1, R::M2, R::M3}, nullptr},
        {1, "0 a 12 Meses", nullptr, nullptr, {R::M1}, nullptr},
        {1, "13 a 24 Meses", nullptr, nullptr, {R::M2}, nullptr},
        {1, "25 a 36 Meses", nullptr, nullptr, {}, nullptr},
        {1, "+36 Meses", nullptr, nullptr, {R::M3}, nullptr},   // stored as "M"
        {2, "Todos", nullptr, nullptr, {R::F1, R::F2, R::F3}, nullptr},
        {2, "0 a 12 Meses", nullptr, nullptr, {R::F1}, nullptr},
        {2, "13 a 24 Meses", nullptr, nullptr, {R::F3}, nullptr},
        {2, "25 a 36 Meses", nullptr, nullptr, {R::F2}, nullptr},
        {2, "+36 Meses", nullptr, nullptr, {}, nullptr},
        {3, "Todos", "10 Arrobas", nullptr, {R::M1, R::F1}, nullptr},
        {3, "Todos", "15 Arrobas", nullptr, {R::M2, R::F2}, nullptr},
        {3, "Todos", nullptr, nullptr, {}, "Escolha a quantidade de Arrobas!"},
        {4, "Todos", nullptr, "NE", {R::M1, R::M3, R::F1, R::F3}, nullptr},
        {4, "Todos", nullptr, "GI", {R::M2, R::F2}, nullptr},
        {4, "Todos", nullptr, nullptr, {}, "Escolha uma Raça!"},
    };
    for (const Case& k : cases) {
        const std::string nome = QString("%1 %2 %3 %4")
                                     .arg(k.divisao)
                                     .arg(k.era, k.arroba ? k.arroba : "-", k.raca ? k.raca : "-")
                                     .toStdString();
        buscarFaixa();   // a new search starts from the six again
        ASSERT_EQ(f.MemTableDisponiveis->recordCount(), 6) << nome;
        divisao(k.divisao);
        PainelDivisao* painel = f.painelDivisao;
        EXPECT_EQ(painel->BoxERAS->isEnabled(), k.divisao == 1 || k.divisao == 2) << nome;
        EXPECT_EQ(painel->BoxArroba30->isEnabled(), k.divisao == 3) << nome;
        EXPECT_EQ(painel->BoxNRaca->isEnabled(), k.divisao == 4) << nome;
        painel->BoxERAS->setCurrentIndex(painel->BoxERAS->findText(QString::fromUtf8(k.era)));
        painel->BoxArroba30->setCurrentIndex(k.arroba ? painel->BoxArroba30->findText(k.arroba) : -1);
        if (k.raca)
            painel->BoxNRaca->setCode(k.raca);
        else
            painel->BoxNRaca->setCurrentIndex(-1);
        PromptScript prompts;
        if (k.aviso)
            prompts.answer(Prompt::Ok, QString::fromUtf8(k.aviso));
        clicar("btnSelecionar");
        prompts.expectAllUsed(nome.c_str());
        EXPECT_EQ(numeros(f.MemTableSelecionados), k.esperado) << nome;
        EXPECT_EQ(f.MemTableDisponiveis->recordCount(), 6 - k.esperado.size()) << nome;
        EXPECT_EQ(f.btnSalvar->isEnabled(), !k.esperado.isEmpty()) << nome;
    }
}

// "Voltar" with a rule returns every selected animal it takes; "Salvar" follows whether any is left.
TEST_F(LoteVincular, VoltarReturnsByTheRuleAndSalvarFollowsTheSelection)
{
    novo(herd.l1);
    buscarFaixa();
    divisao(2);
    clicar("btnSelecionar");
    divisao(1);
    clicar("btnSelecionar");
    EXPECT_TRUE(f.MemTableDisponiveis->isEmpty());
    divisao(2);
    clicar("btnVoltar");
    EXPECT_EQ(numeros(f.MemTableDisponiveis), (QList<qint64>{R::F1, R::F2, R::F3}));
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    divisao(1);
    clicar("btnVoltar");
    EXPECT_TRUE(f.MemTableSelecionados->isEmpty());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_EQ(f.MemTableDisponiveis->recordCount(), 6);
}

// The range boxes: a wrong check digit is refused when the box is left, ends of different lengths load
// nothing, reversed ends are swapped in the boxes.
TEST_F(LoteVincular, RangeBoxes)
{
    novo(herd.l1);
    const QString m1 = QString::number(R::M1), f1 = QString::number(R::F1);
    QString errado = m1;
    errado[14] = QChar('0' + (m1[14].digitValue() + 1) % 10);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, QString("Número Sisbov Inválido!"));
        f.edtSisbovInicial->setFocus();
        QTest::keyClicks(f.edtSisbovInicial, errado);
        QTest::keyClick(f.edtSisbovInicial, Qt::Key_Tab);
        prompts.expectAllUsed();
        EXPECT_EQ(f.edtSisbovInicial->text(), errado) << "the bare digits come back";
        EXPECT_TRUE(f.edtSisbovInicial->hasFocus());
    }
    f.edtSisbovInicial->setText("000012");
    f.edtSisbovFinal->setText(m1);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, QString("Tamanhos dos Números Sisbov são Diferentes, revise!"));
        buscarFaixa();
        prompts.expectAllUsed();
        EXPECT_TRUE(f.MemTableDisponiveis->isEmpty());
        EXPECT_FALSE(f.grpVincular->isEnabled());
    }
    f.edtSisbovInicial->setText(f1);
    f.edtSisbovFinal->setText(m1);
    buscarFaixa();
    EXPECT_EQ(f.edtSisbovInicial->text(), m1);
    EXPECT_EQ(f.edtSisbovFinal->text(), f1);
    EXPECT_EQ(numeros(f.MemTableDisponiveis), (QList<qint64>{R::M1, R::M2, R::M3, R::F1}));

    // The first box left (and laid out), the second still holding the digits as typed when "Buscar..." is
    // pressed without taking the focus (Enter, a screen reader's action): the same range, no message.
    f.edtSisbovInicial->clear();
    f.edtSisbovFinal->clear();
    f.MemTableDisponiveis->emptyTable();
    f.edtSisbovInicial->setFocus();
    QTest::keyClicks(f.edtSisbovInicial, m1);
    QTest::keyClick(f.edtSisbovInicial, Qt::Key_Tab);
    ASSERT_NE(f.edtSisbovInicial->text(), m1) << "laid out when left";
    f.edtSisbovFinal->setFocus();
    QTest::keyClicks(f.edtSisbovFinal, f1);
    {
        PromptScript prompts;   // no message expected
        w<QPushButton>("btnBuscarFaixa")->click();
    }
    EXPECT_EQ(f.edtSisbovFinal->text(), f1);
    EXPECT_EQ(numeros(f.MemTableDisponiveis), (QList<qint64>{R::M1, R::M2, R::M3, R::F1}));
}

// A save that fails, or that finds an animal linked meanwhile, writes nothing and leaves the lists on
// the screen for another try.
TEST_F(LoteVincular, ASaveThatDoesNotGoThroughKeepsTheLists)
{
    novo(herd.l2);
    buscarFaixa();
    divisao(1);
    clicar("btnSelecionar");
    R::falharNoMovimentoDe(c, R::M2);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok);
        clicar("btnSalvar");
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
    }
    c.execute("drop trigger T_LOTE_TESTE");
    EXPECT_TRUE(R::movimentos(c).isEmpty());
    EXPECT_TRUE(R::loteDe(c, R::M1).isNull());
    EXPECT_EQ(numeros(f.MemTableSelecionados), (QList<qint64>{R::M1, R::M2, R::M3}));
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    EXPECT_TRUE(f.grpVincular->isEnabled());
    EXPECT_TRUE(f.btnCancelar->isEnabled());

    c.execute("update animais set id_lote = :l where nro_sisbov = :n", {{"l", herd.l1}, {"n", R::M3}});
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Nada foi gravado: 1 animal(is)");
        clicar("btnSalvar");
        prompts.expectAllUsed();
        EXPECT_TRUE(prompts.shown()[0].text.contains("10  50  0000  000013 - ")) << "the animal is named";
    }
    EXPECT_TRUE(R::movimentos(c).isEmpty());
    EXPECT_EQ(f.MemTableSelecionados->recordCount(), 3);
}

// Cancelled choices: without a producer the header stays open; without a lot the lot panel does; a
// collection search without a collection says to choose one.
TEST_F(LoteVincular, CancelledChoices)
{
    {
        FormScript forms;
        forms.then(escolherLinha("COD_PROPRIEDADE", {}));
        clicar("btnNovo");
    }
    ativar(&f);
    EXPECT_TRUE(f.grpCabecalho->isEnabled());
    EXPECT_FALSE(f.btnNovo->isEnabled());
    EXPECT_TRUE(f.btnCancelar->isEnabled());
    {
        FormScript forms;
        forms.then(escolherLinha("COD_PROPRIEDADE", 10)).then(escolherLinha("ID_LOTE", {}));
        clicarBotaoDaCaixa(f.edtProprietario);
    }
    ativar(&f);
    EXPECT_TRUE(f.grpLote->isEnabled());
    EXPECT_FALSE(f.grpFiltros->isEnabled());
    EXPECT_TRUE(f.edtNLote->text().isEmpty());
    {
        FormScript forms;
        forms.then([&](QDialog* d) {
            EXPECT_FALSE(DM->QryConsulta->locate("ID_LOTE", herd.l9)) << "only the farm's lots are offered";
            escolherLinha("ID_LOTE", herd.l1)(d);
        });
        clicarBotaoDaCaixa(f.edtLote);
    }
    ativar(&f);
    EXPECT_TRUE(f.grpFiltros->isEnabled());
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Escolha uma Coleta!");
    clicar("btnBuscarColeta");
    prompts.expectAllUsed();
    clicar("btnCancelar");
    EXPECT_FALSE(f.grpFiltros->isEnabled());
    EXPECT_TRUE(f.btnNovo->isEnabled());
}
