/*
 * Tests the collection dialogs by building them directly on the window's data module instead of
 * opening them from the window. They cover the birth date, age and identification date checks of
 * the animal fields, correcting an animal twice, moving an animal to another lot, and the lot a
 * registration links by weight. Each test sets up animals and lots, then places the grid and the
 * lookup on an animal with posicionar before it builds a dialog. It answers the dialog's questions
 * through a PromptScript, then checks the rows left in the database.
 */
#include "collection/ColetaEntradaTeste.h"
#include "collection/entry/CadastroColeta.h"
#include "collection/entry/CamposAnimalColeta.h"
#include "collection/entry/EntradaColeta.h"
#include "collection/entry/Tfrm_ColetaCadastro.h"
#include "collection/operations/Tfrm_ColetaEditar.h"
#include "collection/operations/Tfrm_ColetaLoteTrocar.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskEdit.h"
#include <QComboBox>
#include <gtest/gtest.h>

using namespace coleta;

namespace {

class DialogosColeta : public JanelaComColeta {
protected:
    // The grid and the lookup on animal n, as the grid's operations leave them before opening a dialog.
    void posicionar(int n)
    {
        TDM_Coleta* dm = janela->modulo();
        // A failed ASSERT here returns only from this helper, and the test goes on to the
        // AbrirBusca call below.
        ASSERT_TRUE(dm->QryAnimaisColetaGrid->locate("NRO_SISBOV", numero(n)));
        dm->AbrirBusca(" and a.NRO_SISBOV = :N", {{"N", numero(n)}});
    }
    // Inserts a lot for property 10 and owner 1, and one weight range for each pair. It returns
    // the id so a call can build a lot inline.
    int lote(int idLote, const QString& numeroLote, const QList<QPair<int, int>>& faixas)
    {
        c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                  "values (:i, 10, 1, :n, 'Lote ' || :n, 'ENGORDA')",
                  {{"i", idLote}, {"n", numeroLote}});
        for (const auto& fx : faixas)
            c.execute("insert into lote_faixapesos (id_lote, peso_inicial, peso_final) values (:i, :a, :b)",
                      {{"i", idLote}, {"a", fx.first}, {"b", fx.second}});
        return idLote;
    }
};

} // namespace

// Birth date and age follow each other; the identification date may not pass the collection's date, also when
// the box was never left before saving.
TEST_F(DialogosColeta, BirthDateAgeAndIdentificationDateChecks)
{
    QWidget pai;
    CamposAnimalColeta k(&pai, QDate(2024, 3, 10), {"NELORE"}, "Cadastro de Animal");
    k.edtNascimento->setMaskedText("10/01/2023");
    k.SincronizarIdade("Data");
    EXPECT_EQ(k.edtIdade->text(), QString("13"));
    k.edtIdade->setText("24");
    k.SincronizarIdade("Idade");
    // Age counts back from the collection date given to the constructor: 24 months before
    // 10/03/2024 is 10/03/2022.
    EXPECT_EQ(k.nascimento(), QDate(2022, 3, 10));
    k.edtNascimento->setMaskedText("");
    k.edtIdade->setText("6");
    k.SincronizarIdade("Idade");
    // With the birth box empty, 6 months before 10/03/2024 gives 10/09/2023.
    EXPECT_EQ(k.nascimento(), QDate(2023, 9, 10));

    // Choosing the first sex and breed leaves the identification date as the only thing validar
    // can refuse.
    k.cbSexo->setCurrentIndex(0);
    k.cbRaca->setCurrentIndex(0);
    struct Caso {
        QString identificacao;
        QString mensagem;   // "" : saved
    };
    // The same day as the collection passes, the next day is refused, and an impossible date or an
    // empty box is invalid.
    for (const Caso& caso : std::vector<Caso>{
             {"10/03/2024", ""},
             {"11/03/2024", "Data de Identificação maior que a data da Coleta. Por favor tente novamente."},
             {"31/02/2024", "Data de Identificação Inválida!"},
             {"", "Data de Identificação Inválida!"},
         }) {
        k.edtIdentificacao->setMaskedText(caso.identificacao);
        PromptScript prompts;
        if (!caso.mensagem.isEmpty())
            prompts.answer(Prompt::Ok, caso.mensagem);
        EXPECT_EQ(k.validar(), caso.mensagem.isEmpty()) << caso.identificacao.toStdString();
        prompts.expectAllUsed(caso.identificacao.toUtf8().constData());
    }
    // Leaving the box tells the same under its own title.
    k.edtIdentificacao->setMaskedText("11/03/2024");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Data de Identificação maior que a data da Coleta.");
    // Refused on leaving the box as well, and the check reads the title of the prompt rather than
    // its text.
    EXPECT_FALSE(k.identificacaoDeixada());
    EXPECT_EQ(prompts.shown().front().title, QString("Telva. Informa!!!"));
}

TEST_F(DialogosColeta, CorrectingAnAnimalTwiceKeepsTheValuesBeforeTheFirstChange)
{
    animais(c, 1, 2);
    Tfrm_ColetaCompleta& w = abrirCom(1, 2);
    TDM_Coleta* dm = w.modulo();
    // Two corrections in a row on the same animal, each from a fresh dialog on a fresh lookup.
    for (const char* nascimento : {"10/02/2022", "10/05/2022"}) {
        posicionar(1);
        Tfrm_ColetaEditar e(dm, &w);
        e.novos->edtNascimento->setMaskedText(nascimento);
        e.novos->SincronizarIdade("Data");
        e.novos->cbSexo->setCurrentIndex(1);
        PromptScript prompts;
        prompts.autoOk();
        e.btnSalvarClick();
        prompts.expectAllUsed(nascimento);
        EXPECT_TRUE(prompts.sawText("Dados Atualizados Com Sucesso!"));
        // Reloads the row and the changes grid as the window does after a save, so the second
        // correction starts from the first one's result.
        dm->AposGravarLinha(dm->QryAnimaisColetaGrid->value("ID").toLongLong());
        dm->QryAlteracaoAnimaisGrid->refresh();
    }
    // One change row only: the old values are those from before the first correction, and the new
    // ones are the second correction's.
    EXPECT_EQ(c.rows("select data_nasc, n_data_nasc, sexo, n_sexo from alteracoes_animais"),
              (QList<QVariantList>{{QDate(2022, 1, 10), QDate(2022, 5, 10), "Macho", "Fêmea"}}));
    EXPECT_EQ(c.rows("select data_nasc, sexo from animais where nro_sisbov = :n", {{"n", numero(1)}}),
              (QList<QVariantList>{{QDate(2022, 5, 10), "Fêmea"}}));
    EXPECT_EQ(c.rows("select trim(alterado) from coleta_animais where id_coleta = :i order by id", {{"i", id}}),
              (QList<QVariantList>{{"S"}, {"N"}}));
    EXPECT_EQ(c.scalar("select count(*) from alteracoes where id_coleta = :i", {{"i", id}}).toInt(), 1);

    // Nothing changed: asked, and "Sim" closes without writing.
    posicionar(2);
    Tfrm_ColetaEditar e(dm, &w);
    PromptScript prompts;
    // With nothing changed, answering Yes closes the dialog without writing, and the lookup is
    // left closed.
    prompts.answer(Prompt::Yes, "Não Há Alterações!\r\nDeseja continuar?");
    e.btnSalvarClick();
    prompts.expectAllUsed("no change");
    EXPECT_FALSE(dm->QryBuscaPorSisbov->active());
    EXPECT_EQ(c.scalar("select count(*) from alteracoes_animais").toInt(), 1);
}

TEST_F(DialogosColeta, TheLotMoveOffersTheLotOfTheWeightAndRecordsTheMove)
{
    // Animal 1 has no lot, so the recorded move has a null origin.
    animal(c, 1, [](Animal& a) { a.lote = QVariant(); });
    animais(c, 2, 2);
    lote(50, "1", {{0, 200}});
    // Lot 51's second range, 301 to 400, holds the weight of 350 set below, so the dialog opens on
    // lot 51.
    lote(51, "2", {{100, 150}, {301, 400}});
    Tfrm_ColetaCompleta& w = abrirCom(1, 2);
    TDM_Coleta* dm = w.modulo();
    // The weight is written straight to the table, then the row is reloaded as it would be after a
    // grid save.
    c.execute("update coleta_animais set peso = 350 where nro_sisbov = :n", {{"n", numero(1)}});
    dm->AposGravarLinha(c.scalar("select id from coleta_animais where nro_sisbov = :n", {{"n", numero(1)}}).toLongLong());
    posicionar(1);
    {
        Tfrm_ColetaLoteTrocar t(dm, &w);
        EXPECT_EQ(dm->QryLotes->value("ID_LOTE").toInt(), 51);
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Deseja realmente trocar o Lote deste Animal pelo Selecionado?");
        t.btnSalvarClick();
        prompts.expectAllUsed("move");
    }
    EXPECT_EQ(c.rows("select id_lote_origem, id_lote_destino, data, id_coleta from lote_animais"),
              (QList<QVariantList>{{QVariant(), 51, QDate(2024, 3, 10), id}}));
    EXPECT_EQ(c.scalar("select id_lote from animais where nro_sisbov = :n", {{"n", numero(1)}}).toInt(), 51);
    // Without a weight the first lot stays chosen; "Não" writes nothing.
    posicionar(2);
    Tfrm_ColetaLoteTrocar t(dm, &w);
    // Animal 2 has no weight, so the first lot, 50, stays selected.
    EXPECT_EQ(dm->QryLotes->value("ID_LOTE").toInt(), 50);
    PromptScript prompts;
    prompts.answer(Prompt::No, "Deseja realmente trocar o Lote deste Animal pelo Selecionado?");
    t.btnSalvarClick();
    EXPECT_EQ(c.scalar("select count(*) from lote_animais").toInt(), 1);
}

// A registration's lot comes from the weight read: the first lot whose lightest range holds it.
TEST_F(DialogosColeta, ARegistrationLinksTheLotOfTheWeightRead)
{
    animal(c, 1, [](Animal& a) { a.utilizado = "CERT"; a.status = 0; });
    lote(60, "1", {{0, 200}, {201, 300}});
    lote(61, "2", {{250, 320}});
    Tfrm_ColetaCompleta& w = abrirCom(1, 0);
    TDM_Coleta* dm = w.modulo();
    dm->AbrirBusca(" and a.NRO_SISBOV = :N", {{"N", numero(1)}});
    struct Caso {
        int peso;
        QString arroba;
        bool vincula;
        int lote;
    };
    // Lot 60's lightest range, 0 to 200, does not hold 280, but lot 61's range of 250 to 320 does,
    // so 280 links lot 61. A weight of 500 is in no range, and weights of 0 and 29 link nothing.
    for (const Caso& k : std::vector<Caso>{{0, "0", false, 0}, {29, "0", false, 0}, {280, "9", true, 61}, {500, "16", false, 0}}) {
        Tfrm_ColetaCadastro d(dm, k.peso, &w);
        EXPECT_EQ(d.edtPesoArroba->text(), k.arroba) << k.peso;
        EXPECT_EQ(d.grpVincularLote->marcado(), k.vincula) << k.peso;
        if (k.vincula)
            EXPECT_EQ(dm->QryNovoLote->value("ID_LOTE").toInt(), k.lote) << k.peso;
    }
}
