#include "collection/ColetaEntradaTeste.h"
#include "collection/entry/EntradaColeta.h"
#include "collection/entry/Tfrm_ColetaCadastro.h"
#include "collection/entry/Tfrm_ColetaDadosAnimal.h"
#include "collection/entry/Tfrm_Coleta_ListagemEncontrados.h"
#include "collection/module/BuscaAnimal.h"
#include "collection/entry/CamposAnimalColeta.h"
#include "collection/entry/FiltrosColeta.h"
#include "core/RotinasSisbov.h"
#include "data/FbStatement.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskEdit.h"
#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

using namespace coleta;
using D = EntradaColeta::Desfecho;

namespace {

class EntradaColetaTeste : public JanelaComColeta {
protected:
    void ligarSom(bool on)
    {
        if (ComponentesColeta::ligado(janela->Page0Coleta->btnSom) != on)
            clicar(janela->Page0Coleta->btnSom);
    }
    void ligarFiltros(bool on)
    {
        if (ComponentesColeta::ligado(janela->Page0Coleta->btnFiltros) != on)
            clicar(janela->Page0Coleta->btnFiltros);
    }
    // Only animals of the extract, only males, and the filters on.
    void filtrarExtratoEMachos()
    {
        irParaPagina(*janela, 1);
        escolher(janela->Page1Configuracoes->rgOrigem, "Somente no Extrato");
        clicarCaixa(janela->Page1Configuracoes->rgSexo->caixa());
        escolher(janela->Page1Configuracoes->rgSexo, "Machos");
        irParaPagina(*janela, 0);
        ligarFiltros(true);
    }
};

QString n15(int n) { return QString::number(numero(n)); }
QString mascara(const QString& digitos) { return RotinasSisbov::AplicarMascara(digitos, "*** ** ***  ****** - *"); }

} // namespace

// Every kind of typed entry: what is inserted, what is told, and what the number box holds after. Seven and eight
// digits are the number's own digits 9 to 15 and 7 to 14: an animal whose management number is missing or is not
// its number's is found by them all the same.
TEST_F(EntradaColetaTeste, EachKindOfTypedNumber)
{
    animais(c, 1, 12);
    animal(c, 13, [](Animal& a) { a.anca = "A77XYZ"; });
    animais(c, 21, 24);
    c.execute("update animais set manejo = null where nro_sisbov in (:a, :b)", {{"a", numero(21)}, {"b", numero(22)}});
    c.execute("update animais set manejo = '999999' where nro_sisbov in (:a, :b)", {{"a", numero(23)}, {"b", numero(24)}});
    Tfrm_ColetaCompleta& w = abrir();
    ASSERT_GT(id, 0);
    QString errado = n15(2);
    errado[14] = QChar('0' + (errado[14].digitValue() + 1) % 10);
    QString outroComeco = n15(24).mid(6, 8);
    outroComeco[0] = QLatin1Char('7');   // digits 9 to 14 of animal 24, but not its digit 7
    struct Caso {
        const char* nome;
        QString digitado;
        QString mensagem;   // "" : none
        int inserido;       // animal inserted, 0: none
        QString caixaDepois;
    };
    const std::vector<Caso> casos{
        {"15 digits", n15(1), "", 1, ""},
        {"15 digits, wrong check digit", errado, "Este Número é inválido!", 0,
         mascara(errado)},
        {"management number", "000003", "", 3, ""},
        {"management number and check digit", n15(4).mid(8, 7), "", 4, ""},
        {"8 digits", n15(5).mid(6, 8), "", 5, ""},
        {"16 digits, a leading zero", "0" + n15(6), "", 6, ""},
        {"16 digits", "1" + n15(7), "Número Inválido", 0, ""},
        {"20 digits", "12345" + n15(7), "Número Inválido", 0, ""},
        {"10 digits", "1050000000", "Este Número não está em um formato de 6/7/8/15/16 dígitos!", 0, "1050000000"},
        {"unknown 15 digits", n15(99), "Este Número não foi encontrado na Base!", 0, mascara(n15(99))},
        {"unknown management number", "000099", "Este Número não foi encontrado na Base!", 0, "000099"},
        {"rump number", "a77xyz", "", 13, ""},
        {"same number again", n15(1), "Este Número já foi inserido na coleta!", 0, mascara(n15(1))},
        {"same animal by its management number", "000001", "Número Já foi Lançado!", 0, ""},
        {"five characters do nothing", "00000", "", 0, "00000"},
        {"7 digits, no management number", n15(21).mid(8, 7), "", 21, ""},
        {"8 digits, no management number", n15(22).mid(6, 8), "", 22, ""},
        {"7 digits, another management number", n15(23).mid(8, 7), "", 23, ""},
        {"8 digits, another management number", n15(24).mid(6, 8), "", 24, ""},
        {"6 digits are the management number stored", n15(21).mid(8, 6), "Este Número não foi encontrado na Base!", 0,
         n15(21).mid(8, 6)},
        {"8 digits differing before the management number", outroComeco, "Este Número não foi encontrado na Base!", 0,
         outroComeco},
    };
    for (const Caso& k : casos) {
        const QList<qint64> antes = numerosNaColeta();
        PromptScript prompts;
        if (!k.mensagem.isEmpty())
            prompts.answer(Prompt::Ok, k.mensagem);
        digitarNumeroSisbov(w, k.digitado);
        prompts.expectAllUsed(k.nome);
        QList<qint64> esperado = antes;
        if (k.inserido)
            esperado << numero(k.inserido);
        EXPECT_EQ(numerosNaColeta(), esperado) << k.nome;
        EXPECT_EQ(w.Page0Coleta->edtNumeroSisbov->text(), k.caixaDepois) << k.nome;
    }
    // Each row the grid shows was appended with its joined columns, not reloaded.
    EXPECT_EQ(w.modulo()->QryAnimaisColetaGrid->recordCount(), 10);
    EXPECT_EQ(w.modulo()->QryAnimaisColetaGrid->value("SEXO").toString(), QString("Macho"));
}

TEST_F(EntradaColetaTeste, APartialNumberOfSeveralAnimalsAsksWhichOne)
{
    // Two animals of the farm share the rump text "ANCA077".
    animal(c, 1, [](Animal& a) { a.anca = "ANCA077A"; });
    animal(c, 2, [](Animal& a) { a.anca = "ANCA077B"; });
    Tfrm_ColetaCompleta& w = abrir();
    {
        FormScript forms;
        forms.then([](QDialog* d) {
            auto* l = qobject_cast<Tfrm_Coleta_ListagemEncontrados*>(d);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->Grid->dataset()->recordCount(), 2);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        digitarNumeroSisbov(w, "anca077");
    }
    EXPECT_TRUE(numerosNaColeta().isEmpty());
    {
        FormScript forms;
        forms.then([](QDialog* d) {
            auto* l = qobject_cast<Tfrm_Coleta_ListagemEncontrados*>(d);
            l->Grid->dataset()->locate("NRO_ANCA", "ANCA077B");
            clicar(l->btnSelecionar);
        });
        digitarNumeroSisbov(w, "anca077");
    }
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(2)}));
}

TEST_F(EntradaColetaTeste, AnimalsThatMayNotJoinAreRefusedWithTheirReason)
{
    animal(c, 1, [](Animal& a) { a.proprietario = 2; });
    animal(c, 2, [](Animal& a) { a.status = 2; });
    animal(c, 3, [](Animal& a) { a.utilizado = "CANC"; });
    Tfrm_ColetaCompleta& w = abrir();
    irParaPagina(w, 1);
    marcar(w.Page1Configuracoes->chkBuscarSomenteEras, true);
    irParaPagina(w, 0);
    {
        // Searching only the collection's farm, an animal of another producer is simply not found.
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Este Número não foi encontrado na Base!");
        digitarNumeroSisbov(w, n15(1));
        prompts.expectAllUsed("only this farm");
    }
    irParaPagina(w, 1);
    marcar(w.Page1Configuracoes->chkBuscarSomenteEras, false);
    irParaPagina(w, 0);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Este Número não pertence à esta propriedade ou Proprietário:\rNRO_SISBOV: ");
        digitarNumeroSisbov(w, n15(1));
        prompts.expectAllUsed("other producer");
        EXPECT_TRUE(prompts.sawText("Proprietário : 2-AGROPECUARIA BOI GORDO LTDA"));
    }
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Animal não está VIVO!");
        digitarNumeroSisbov(w, n15(2));
        prompts.expectAllUsed("slaughtered");
    }
    digitarNumeroSisbov(w, n15(3));
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(3)}));
}

TEST_F(EntradaColetaTeste, DuringAListImportADeadAnimalIsReturnedNotInserted)
{
    animal(c, 1, [](Animal& a) { a.status = 2; });
    Tfrm_ColetaCompleta& w = abrir();
    w.modulo()->ProcessandoLista = true;
    w.Page0Coleta->edtNumeroSisbov->setText(n15(1));
    const EntradaColeta::Insercao r = w.entrada->ProcurarNumero();
    w.modulo()->ProcessandoLista = false;
    EXPECT_EQ(r.desfecho, D::NaoVivo);
    EXPECT_EQ(r.motivo, QString("Animal não está VIVO!"));
    EXPECT_TRUE(numerosNaColeta().isEmpty());
}

TEST_F(EntradaColetaTeste, FiltersAskAndOnlyAYesToEveryQuestionInserts)
{
    animal(c, 1, [](Animal& a) { a.sexo = "Fêmea"; a.origem = "S"; });
    Tfrm_ColetaCompleta& w = abrir();
    filtrarExtratoEMachos();
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Este animal não está no Extrato de Vivos!")
            .answer(Prompt::No, "Este é uma femea, deseja inserir mesmo assim? ");
        digitarNumeroSisbov(w, n15(1));
        prompts.expectAllUsed("yes then no");
    }
    EXPECT_TRUE(numerosNaColeta().isEmpty());
    {
        PromptScript prompts;
        prompts.answer(Prompt::No, "Este animal não está no Extrato de Vivos!")
            .answer(Prompt::Yes, "Este é uma femea")
            .answer(Prompt::Ok, "Animal deve estar lançado Somente no Extrato para poder ser inserido na coleta.");
        digitarNumeroSisbov(w, n15(1));
        prompts.expectAllUsed("origin refused");
    }
    EXPECT_TRUE(numerosNaColeta().isEmpty());
    // With the filter button off nothing is asked.
    ligarFiltros(false);
    digitarNumeroSisbov(w, n15(1));
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1)}));
}

TEST_F(EntradaColetaTeste, AlertsAreSpokenWhileTheSoundButtonIsOn)
{
    animais(c, 1, 2);
    Tfrm_ColetaCompleta& w = abrir();
    irParaPagina(w, 1);
    clicarCaixa(w.Page1Configuracoes->rgAoEncontrar->caixa());
    escolher(w.Page1Configuracoes->rgAoEncontrar, "Falar o Manejo+X");
    marcar(w.Page1Configuracoes->grpAlertasSonoros->caixa(), true);
    marcar(w.Page1Configuracoes->chkNovImpossivel, false);
    marcar(w.Page1Configuracoes->chkNovBloqueada, false);
    marcar(w.Page1Configuracoes->chkNovLiberada, true);
    marcar(w.Page1Configuracoes->chkNaoEncontrado, true);
    marcar(w.Page1Configuracoes->rgAlertaCotaHilton->caixa(), false);
    irParaPagina(w, 0);
    ligarSom(true);
    digitarNumeroSisbov(w, n15(1));
    EXPECT_EQ(voz.falados, (QStringList{"0|0|0|0|0|1|Digito|" + n15(1).right(1) + "|", "NoventenaLiberada"}));
    voz.falados.clear();
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Este Número não foi encontrado na Base!");
        digitarNumeroSisbov(w, n15(50));
    }
    EXPECT_EQ(voz.falados, QStringList{"NaoLocalizado"});
    voz.falados.clear();
    ligarSom(false);
    digitarNumeroSisbov(w, n15(2));
    EXPECT_TRUE(voz.falados.isEmpty());
    EXPECT_EQ(numerosNaColeta().size(), 2);
}

TEST_F(EntradaColetaTeste, AWeightTypedWithNoNumberGoesToTheSelectedRow)
{
    animais(c, 1, 3);
    Tfrm_ColetaCompleta& w = abrir();
    for (int n = 1; n <= 3; ++n)
        digitarNumeroSisbov(w, n15(n));
    Dataset& g = *w.modulo()->QryAnimaisColetaGrid;
    ASSERT_TRUE(g.locate("NRO_SISBOV", numero(2)));
    const int linha = g.row();
    QLineEdit* peso = w.Page0Coleta->edtPeso;
    peso->setEnabled(true);
    peso->setFocus();
    peso->clear();
    QTest::keyClicks(peso, "345");
    QTest::keyClick(peso, Qt::Key_Return);
    EXPECT_EQ(c.scalar("select peso from coleta_animais where nro_sisbov = :n", {{"n", numero(2)}}).toInt(), 345);
    EXPECT_EQ(c.scalar("select sum(peso) from coleta_animais").toInt(), 345);
    EXPECT_EQ(c.scalar("select pesototal from coleta where id_coleta = :i", {{"i", id}}).toInt(), 345);
    EXPECT_EQ(w.entrada->PesoAtual, 345);
    // The grid went on to the next animal, for the next weight.
    EXPECT_EQ(g.row(), linha + 1);
}

// The animal's panel and the grid's menu follow the row each insertion selects: the first animal of an empty
// grid and every later one, whichever end of the grid the new row takes.
TEST_F(EntradaColetaTeste, ThePanelAndTheMenuFollowEachInsertedAnimal)
{
    animais(c, 1, 3);
    Tfrm_ColetaCompleta& w = abrir();
    for (const char* foco : {"Sempre no Final da Lista", "Sempre no Primeiro da Lista"}) {
        SCOPED_TRACE(foco);
        c.execute("delete from coleta_animais");
        w.modulo()->QryColeta->edit();
        w.modulo()->QryColeta->setValue("P_ORDENACAOFOCO", QString::fromLatin1(foco));
        w.modulo()->QryColeta->post();
        w.modulo()->RecarregarGrade();
        Dataset& g = *w.modulo()->QryAnimaisColetaGrid;
        QLabel* painel = w.Page0Coleta->findChild<QLabel*>("lblAnimal_NRO_SISBOV");
        ASSERT_NE(painel, nullptr);
        for (int n = 1; n <= 3; ++n) {
            digitarNumeroSisbov(w, n15(n));
            ASSERT_TRUE(g.row() >= 0) << "animal " << n;
            EXPECT_EQ(painel->text(), g.fieldByName("NRO_SISBOV").displayText()) << "animal " << n;
            EXPECT_EQ(w.Page0Coleta->findChild<QLabel*>("lblAnimal_SEXO")->text(), "Macho") << "animal " << n;
            // The new row has neither weight nor batch: it may be removed, and holds no weight to remove.
            EXPECT_TRUE(w.Page0Coleta->acoesGrade.value("mniExcluir1")->isEnabled()) << "animal " << n;
            EXPECT_FALSE(w.Page0Coleta->acoesGrade.value("mniRemoverPeso1")->isEnabled()) << "animal " << n;
        }
    }
}

TEST_F(EntradaColetaTeste, AFullLoadAsksToOpenTheNextOne)
{
    animais(c, 1, 3);
    Tfrm_ColetaCompleta& w = abrir();
    c.execute("update coleta set p_cargas_tamanho = 2 where id_coleta = :i", {{"i", id}});
    w.modulo()->RecarregarColeta();
    digitarNumeroSisbov(w, n15(1));
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Quantidade de Animais por Carga Chegou ao Limite!\r\nAbrir nova carga?");
        digitarNumeroSisbov(w, n15(2));
        prompts.expectAllUsed("full load");
    }
    EXPECT_EQ(voz.falados, QStringList{"CargaCompleta"});
    digitarNumeroSisbov(w, n15(3));
    EXPECT_EQ(c.scalar("select n_carga from coleta_animais where nro_sisbov = :n", {{"n", numero(3)}}).toInt(), 2);
    EXPECT_EQ(c.scalar("select p_carga_atual from coleta where id_coleta = :i", {{"i", id}}).toInt(), 2);
}

// A number still in stock: registered in the dialog and inserted in one go, or left exactly as it was.
TEST_F(EntradaColetaTeste, AStockNumberIsRegisteredWithItsInsertionOrNotAtAll)
{
    animal(c, 1, emEstoque);
    animal(c, 2);
    Tfrm_ColetaCompleta& w = abrir();
    irParaPagina(w, 1);
    escolher(w.Page1Configuracoes->rgOrigem, "Indiferente");
    irParaPagina(w, 0);
    const auto estado = [&] {
        return c.rows("select trim(utilizado), status, origem, data_nasc, data_identificacao, data_liberacao, id_lote "
                      "from animais where nro_sisbov = :n",
                      {{"n", numero(1)}})
            .first();
    };
    const QVariantList original = estado();
    const auto preencher = [](QDialog* d, bool salvar) {
        auto* f = qobject_cast<Tfrm_ColetaCadastro*>(d);
        preencherCadastro(f);
        clicar(salvar ? f->btnSalvar : f->btnCancelar);
    };
    {
        PromptScript prompts;
        prompts.answer(Prompt::No, "O Número ainda consta no estoque como Disponível para Cadastro!");
        digitarNumeroSisbov(w, n15(1));
        prompts.expectAllUsed("declined");
    }
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Deseja cadastrar agora?");
        FormScript forms;
        forms.then([&](QDialog* d) { preencher(d, false); });
        digitarNumeroSisbov(w, n15(1));
        prompts.expectAllUsed("cancelled");
    }
    EXPECT_EQ(estado(), original);
    {
        // Registered, then refused by a filter: the registration goes with the refusal.
        irParaPagina(w, 1);
        clicarCaixa(w.Page1Configuracoes->rgSexo->caixa());
        escolher(w.Page1Configuracoes->rgSexo, "Fêmeas");
        irParaPagina(w, 0);
        ligarFiltros(true);
        // Nothing is told saved: nothing is.
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Deseja cadastrar agora?").answer(Prompt::No, "Este é um macho");
        FormScript forms;
        forms.then([&](QDialog* d) { preencher(d, true); });
        digitarNumeroSisbov(w, n15(1));
        prompts.expectAllUsed("registered then refused");
        ligarFiltros(false);
    }
    EXPECT_EQ(estado(), original);
    EXPECT_EQ(c.scalar("select count(*) from cadastros_animais").toInt(), 0);
    EXPECT_TRUE(numerosNaColeta().isEmpty());
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Deseja cadastrar agora?").answer(Prompt::Ok, "Dados Salvos/Atualizados Com Sucesso!");
        FormScript forms;
        forms.then([&](QDialog* d) { preencher(d, true); });
        digitarNumeroSisbov(w, n15(1));
        prompts.expectAllUsed("registered");
    }
    EXPECT_EQ(estado(), (QVariantList{"USO", 1, "S", QDate(2023, 1, 10), QDate(2024, 3, 1), QDate(2024, 5, 30), QVariant()}));
    EXPECT_EQ(c.rows("select trim(cadastrado) from coleta_animais where id_coleta = :i", {{"i", id}}),
              (QList<QVariantList>{{"S"}}));
    EXPECT_EQ(c.scalar("select count(*) from cadastros_animais ca join coleta co on co.cadastro_id = ca.cadastro_id "
                       "where co.id_coleta = :i",
                       {{"i", id}})
                  .toInt(),
              1);
}

TEST_F(EntradaColetaTeste, TheAnimalsDataBeforeInsertingConfirmOrStop)
{
    animais(c, 1, 2);
    Tfrm_ColetaCompleta& w = abrir();
    irParaPagina(w, 1);
    clicarCaixa(w.Page1Configuracoes->rgPreInsercao->caixa());
    escolher(w.Page1Configuracoes->rgPreInsercao, "Mostra Dados na Tela: Marca Inserir");
    irParaPagina(w, 0);
    {
        FormScript forms;
        forms.then([](QDialog* d) {
            auto* f = qobject_cast<Tfrm_ColetaDadosAnimal*>(d);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(RotinasSisbov::SoNumeros(f->caixas.value("NRO_SISBOV")->text()), QString::number(numero(1)));
            EXPECT_EQ(f->caixas.value("SEXO")->text(), QString("Macho"));
            clicar(f->btnCancelar);
        });
        digitarNumeroSisbov(w, n15(1));
    }
    EXPECT_TRUE(numerosNaColeta().isEmpty());
    {
        FormScript forms;
        forms.then([](QDialog* d) { clicar(qobject_cast<Tfrm_ColetaDadosAnimal*>(d)->btnSelecionar); });
        digitarNumeroSisbov(w, n15(2));
    }
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(2)}));
}

// Seven and eight digits are looked up through the index on the number's last digits, never by walking the
// animals.
TEST_F(EntradaColetaTeste, SevenAndEightDigitsGoThroughTheIndex)
{
    for (const QString digitos : {n15(1).mid(8, 7), n15(2).mid(6, 8)}) {
        const QString plano = FbStatement(c, BuscaAnimal::comCondicao(BuscaAnimal::porDigitos(digitos).sql)).plan();
        EXPECT_TRUE(plano.contains("A INDEX (ANIMAIS_IDX2)")) << digitos.size() << " digits: " << plano.toStdString();
    }
}

// An animal a filter refuses says which filters refused it, so a list import can tell why it was not imported.
TEST_F(EntradaColetaTeste, ARefusalByTheFiltersNamesThem)
{
    animal(c, 1, [](Animal& a) { a.sexo = "Fêmea"; a.origem = "S"; });
    animal(c, 2, [](Animal& a) { a.origem = "S"; });
    Tfrm_ColetaCompleta& w = abrir();
    filtrarExtratoEMachos();
    struct Caso {
        int animal;
        Prompt::Button resposta;   // to the sex question, when asked
        QString motivo;
    } casos[] = {
        {1, Prompt::No, "Recusado pelos filtros de Origem (Somente no Extrato) e Sexo"},
        {1, Prompt::Yes, "Recusado pelo filtro de Origem (Somente no Extrato)"},
        {2, Prompt::No, "Recusado pelo filtro de Origem (Somente no Extrato)"},
    };
    for (const Caso& k : casos) {
        // During a list import the origin filter refuses without asking; the others still ask.
        PromptScript prompts;
        if (k.animal == 1)
            prompts.answer(k.resposta, "Este é uma femea");
        w.modulo()->ProcessandoLista = true;
        w.Page0Coleta->edtNumeroSisbov->setText(n15(k.animal));
        const EntradaColeta::Insercao r = w.entrada->ProcurarNumero();
        w.modulo()->ProcessandoLista = false;
        prompts.expectAllUsed();
        EXPECT_EQ(r.desfecho, D::Recusada) << k.motivo.toStdString();
        EXPECT_EQ(r.motivo, k.motivo);
    }
    EXPECT_TRUE(numerosNaColeta().isEmpty());
    // Each filter by the name its group has on the settings page, in the insertion's order, each once.
    using F = FiltrosColeta::Filtro;
    EXPECT_EQ(FiltrosColeta::motivoRecusa({F::Sexo, F::Noventena, F::Lote, F::Sexo}, "Indiferente"),
              QString("Recusado pelos filtros de Sexo, Noventena e Lote"));
    EXPECT_EQ(FiltrosColeta::motivoRecusa({}, "Indiferente"), QString());
}

// A write that fails leaves the grid and the status panel as the database holds them: here another station
// read the same animal while "Dados do Animal" was open, and its row is shown.
TEST_F(EntradaColetaTeste, AfterAFailedWriteTheGridAndStatusAreReadAgain)
{
    animais(c, 1, 2);
    Tfrm_ColetaCompleta& w = abrir();
    digitarNumeroSisbov(w, n15(1));
    irParaPagina(w, 1);
    clicarCaixa(w.Page1Configuracoes->rgPreInsercao->caixa());
    escolher(w.Page1Configuracoes->rgPreInsercao, "Mostra Dados na Tela: Marca Inserir");
    irParaPagina(w, 0);
    FormScript forms;
    forms.then([&](QDialog* d) {
        EXPECT_FALSE(c.inTransaction());
        // The other station: its row and its totals.
        linha(c, id, 2, 280);
        c.execute("update coleta set qtd = qtd + 1, pesototal = pesototal + 280 where id_coleta = :i", {{"i", id}});
        clicar(qobject_cast<Tfrm_ColetaDadosAnimal*>(d)->btnSelecionar);
    });
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Número Já foi Lançado!");
    digitarNumeroSisbov(w, n15(2));
    prompts.expectAllUsed();
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2)}));
    const Dataset& g = *w.modulo()->QryAnimaisColetaGrid;
    EXPECT_EQ(g.recordCount(), 2);
    EXPECT_GE(g.find("NRO_SISBOV", {numero(2)}), 0);
    EXPECT_EQ(w.modulo()->QryStatusColeta->value("QTD").toInt(), 2);
    EXPECT_EQ(w.modulo()->QryStatusColeta->value("PESOKG_ACUMULADO").toInt(), 280);
    EXPECT_EQ(w.modulo()->QryColeta->value("QTD").toInt(), 2);
}

// A number typed and confirmed while a list is being imported (the import lets the window answer between its
// animals) waits for the import's end instead of reading an animal in the middle of it, and is read as typed.
TEST_F(EntradaColetaTeste, ANumberTypedDuringAListImportWaitsForItsEnd)
{
    animais(c, 1, 2);
    Tfrm_ColetaCompleta& w = abrir();
    w.modulo()->ProcessandoLista = true;
    digitarNumeroSisbov(w, n15(2));
    w.Page0Coleta->edtNumeroSisbov->setText(n15(1));   // the import's own entry
    QTest::qWait(300);
    EXPECT_TRUE(numerosNaColeta().isEmpty());
    w.modulo()->ProcessandoLista = false;
    EXPECT_TRUE(waitUntil([&] { return !numerosNaColeta().isEmpty(); }));
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(2)}));
}

// Another station cancelled the collection (it keeps that station's animal) or deleted it (it was empty) while this
// one was reading animals: the insertion tells the operator what happened and writes nothing, and the window shows
// what the database holds, the other station's animal, or no collection at all. A collection this station opened
// while it was cancelled (to save it again) takes animals as any other.
TEST_F(EntradaColetaTeste, AnInsertionIntoACollectionCancelledOrDeletedElsewhereIsRefusedAndShownAsItIs)
{
    animais(c, 1, 2);
    struct Caso {
        const char* nome;
        std::function<void(int idColeta)> outraEstacao;
        QString recusa;
        bool abertaDepois;
    };
    const Caso casos[] = {
        {"cancelled",
         [&](int col) {
             linha(c, col, 2, 280);
             c.execute("update coleta set status = 'C', qtd = 1, pesototal = 280 where id_coleta = :i", {{"i", col}});
         },
         "Esta coleta foi cancelada em outro computador", true},
        {"deleted", [&](int col) { c.execute("delete from coleta where id_coleta = :i", {{"i", col}}); },
         "Esta coleta foi excluída em outro computador", false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        Tfrm_ColetaCompleta& w = abrir();
        k.outraEstacao(id);
        PromptScript prompts;
        prompts.answer(Prompt::Ok, k.recusa);
        digitarNumeroSisbov(w, n15(1));
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
        EXPECT_EQ(c.scalar("select count(*) from coleta_animais where nro_sisbov = :n", {{"n", numero(1)}}).toInt(), 0);
        EXPECT_EQ(w.modulo()->coletaAberta(), k.abertaDepois);
        if (k.abertaDepois) {
            const Dataset& g = *w.modulo()->QryAnimaisColetaGrid;
            EXPECT_EQ(g.recordCount(), 1);
            EXPECT_GE(g.find("NRO_SISBOV", {numero(2)}), 0);
            EXPECT_EQ(w.modulo()->QryStatusColeta->value("PESOKG_ACUMULADO").toInt(), 280);
            EXPECT_EQ(w.modulo()->QryColeta->value("STATUS").toString().trimmed(), "C");
        } else {
            EXPECT_EQ(w.windowTitle(), QString("Coleta de Números"));
            EXPECT_TRUE(controle<QPushButton>(&w, "btnNovo")->isEnabled());
        }
        c.execute("delete from coleta_animais");
        w.close();
    }

    // Opened from the search while cancelled: its animals go in until it is saved again.
    const int cancelada = novaColeta(c, QDate(2024, 3, 10), 10, 1, "C");
    f.dm();
    posicionarPesquisa(cancelada);
    janela = std::make_unique<Tfrm_ColetaCompleta>();
    janela->show();
    ASSERT_EQ(janela->modulo()->idColeta(), cancelada);
    PromptScript nenhuma;
    digitarNumeroSisbov(*janela, n15(1));
    nenhuma.expectAllUsed();
    EXPECT_EQ(coleta::numerosNaColeta(c, cancelada), (QList<qint64>{numero(1)}));
}
