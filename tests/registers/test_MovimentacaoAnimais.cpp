// The movement screen driven as a user drives it: the type, the choosers, the animals from a collection, a
// range or a list, the GTAs, the checks before the save, the save and the print.
#include "Controles.h"
#include "reports/RelatorioTeste.h"
#include "test_MovimentacaoComum.h"
#include "data/Dataset.h"
#include "registers/movements/Tfrm_MovimentacaoAnimais.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/MaskEdit.h"
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Movimentacao;

namespace {

const QString kSucesso = QStringLiteral("Movimentação Cadastrada/Atualizada com Sucesso!\r\rCódigo ");
const QString kInconsistente = QStringLiteral("Há informações inconsistentes para concretizar o Comunicado!");

// The chooser's row of this farm and producer, chosen with its own button.
FormScript::Action escolherLinha(int propriedade, int proprietario = 0)
{
    // The chooser's current row is what its select button takes. The row is located by farm alone
    // when proprietario is 0, as for the slaughterhouse 20, and by farm and owner otherwise. A
    // failed locate is recorded, but the click still happens and takes whatever row is current.
    return [propriedade, proprietario](QDialog* d) {
        Dataset* q = DM->QryConsulta;
        const bool achou = proprietario ? q->locate("COD_PROPRIEDADE;COD_PROPRIETARIO", {propriedade, proprietario})
                                        : q->locate("COD_PROPRIEDADE", propriedade);
        EXPECT_TRUE(achou) << "no row " << propriedade << "/" << proprietario;
        clicar(d->findChild<QPushButton*>("btnSelecionar"));
    };
}

// The collection chooser leaves its choice current in the shared chooser query, as it does for every caller.
FormScript::Action escolherColeta(int idColeta)
{
    // The collection chooser is not clicked through. The shared query is reopened on the one
    // collection and the dialog is accepted, so the screen reads that row as the choice.
    return [idColeta](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Consulta de Coletas"));
        Dataset* q = DM->QryConsulta;
        // The query may still be open from an earlier chooser, so it is closed before its SQL and
        // parameter change.
        q->close();
        q->setSql("select ID_COLETA, DATA, COD_PROPRIETARIO, COD_PROPRIEDADE from COLETA where ID_COLETA = :ID");
        q->setParam("ID", idColeta);
        q->open();
        d->done(QDialog::Accepted);
    };
}

// The date is written as the digits typed into the masked boxes, for example 1 June 2024 becomes
// "01062024". A null QDate gives an empty string, which is how a refusal case leaves the emission
// date blank.
QString data(const QDate& d) { return d.toString("ddMMyyyy"); }

} // namespace

class TelaMovimentacao : public MovimentacaoBase {
protected:
    // The form is a fixture member, so it is built when the fixture is, before any SetUp runs, and
    // each test gets a fresh one.
    Tfrm_MovimentacaoAnimais f;

    void SetUp() override
    {
        MovimentacaoBase::SetUp();
        // The clock is fixed at 05/06/2024 10:00, so the default communication date checked in the
        // first test is 05/06 and date checks give the same result on every run.
        Clock::setFixed(QDateTime(QDate(2024, 6, 5), QTime(10, 0)));
        // The form is shown so that isVisible checks and focus changes behave as they do for a
        // user.
        f.show();
    }
    // Boxes are checked when they lose the focus, which only the active window gives (a chooser shown before
    // takes the activation with it).
    void ativar()
    {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // Clearing with a null QDateTime frees the clock again so it does not leak into other
    // fixtures.
    void TearDown() override { Clock::setFixed(QDateTime()); }

    // "Novo!", the type, and the origin (and, for every type but births, the destination that opens by itself).
    void comecar(QRadioButton* tipo, int origemPropriedade, int origemProprietario, int destino = 0, int destinoProprietario = 0)
    {
        clicar(f.btnNovo);
        ASSERT_TRUE(f.rgTipoComunicado->isEnabled());
        clicar(tipo);
        EXPECT_FALSE(f.rgTipoComunicado->isEnabled()) << "the type is fixed until Cancelar";
        FormScript forms;
        // Chooser actions run in queue order as each dialog opens. For every type but births the
        // destination chooser opens on its own right after the origin, so both are queued before
        // the one click.
        forms.then(escolherLinha(origemPropriedade, origemProprietario));
        if (destino)
            forms.then(escolherLinha(destino, destinoProprietario));
        clicarBotaoDaCaixa(f.edtOrigemProprietario);
        // No pending action proves that every queued chooser actually opened.
        EXPECT_EQ(forms.pending(), 0);
        EXPECT_EQ(DM->Repasse.SomenteCertificadas, "N");
    }
    void coletaNaTela(int id)
    {
        FormScript forms;
        forms.then(escolherColeta(id));
        clicarBotaoDaCaixa(f.edtDataColeta);
        EXPECT_EQ(forms.pending(), 0);
    }
    void adicionarGta(const QString& uf, const QString& numero, const QString& serie, int qtd, const QDate& emissao,
                      const QDate& vencimento)
    {
        // After the first GTA the state box is disabled, so later GTAs keep the state of the first
        // and only the first one sets it.
        if (f.BoxGTAUF->isEnabled())
            f.BoxGTAUF->setCurrentIndex(f.BoxGTAUF->findText(uf));
        digitar(f.edtGTANumero, numero);
        digitar(f.edtGTASerie, serie);
        digitar(f.edtGTAQTD, QString::number(qtd));
        digitar(f.edtGTAEmissao, data(emissao));
        digitar(f.edtGTAVencimento, data(vencimento));
        clicar(f.btnAdicionarGTAS);
    }
    // The numbers are sorted so the comparison does not depend on the order in which the screen
    // added them.
    QStringList numerosListados() const
    {
        QStringList l;
        const int idx = f.MemTableAnimais->fieldByName("NRO_SISBOV").index();
        for (int r = 0; r < f.MemTableAnimais->recordCount(); ++r)
            l << f.MemTableAnimais->valueAt(r, idx).toString();
        l.sort();
        return l;
    }
    static QStringList numeros(const QList<int>& is)
    {
        QStringList l;
        for (int i : is)
            l << QString::number(nro(i));
        return l;
    }
    // Dates are cut to day and month, enough to tell the GTAs apart in these tests.
    QList<QStringList> gtasNaTela()
    {
        QList<QStringList> out;
        for (const Gta& g : f.gtasListadas())
            out << QStringList{g.uf, g.numero, g.serie, QString::number(g.quantidade), g.emissao.toString("dd/MM"),
                               g.vencimento.toString("dd/MM")};
        return out;
    }
};

TEST_F(TelaMovimentacao, PurchaseFromTheCollectionAtTheDestinationSavedAndPrinted)
{
    // Collection 5 is at farm 11, owner 2, the destination of the purchase below, dated two days
    // before the fixed clock.
    coleta(5, 11, 2, QDate(2024, 6, 3));
    for (int i = 1; i <= 3; ++i) {
        animal(i, 1, 11, 2);
        // Each of animals 1 to 3 is read in collection 5, which is what the collection selection
        // takes.
        lido(5, i);
    }
    // Before "Novo!" the data panel and the save button are closed.
    EXPECT_FALSE(f.pnlDados->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_EQ(f.edtDataComunicado->date(), QDate(2024, 6, 5));

    comecar(f.rbCompra, 10, 1, 11, 2);
    EXPECT_EQ(f.edtOrigemProprietario->text(), "ANA");
    EXPECT_EQ(f.edtOrigemInscricao->text(), "28.111.111-1");
    EXPECT_EQ(f.edtOrigemNIRF->text(), "12345678");
    EXPECT_EQ(f.edtDestinoNProprietario->text(), "2");
    EXPECT_EQ(f.edtDestinoPropriedade->text(), QStringLiteral("SANTA FÉ"));
    EXPECT_EQ(f.edtDestinoInscricao->text(), "28.333.333-3");
    EXPECT_FALSE(f.grpOrigem->isEnabled());
    EXPECT_FALSE(f.grpDestinoProdutorPropriedade->isEnabled());
    EXPECT_TRUE(f.grpAnimais->isEnabled());
    EXPECT_TRUE(f.grpGTAS->isEnabled());

    coletaNaTela(5);
    EXPECT_EQ(f.edtNColeta->text(), "5");
    EXPECT_EQ(f.edtDataColeta->text(), "03/06/2024");
    EXPECT_EQ(f.edtQTDColeta->text(), "3");
    EXPECT_EQ(DM->Repasse.FiltroColetaOpcoes, ";SemComunicado;Entradas;Vivos;");
    // For a purchase the collection filter uses the destination farm, 11, not the origin, 10.
    EXPECT_EQ(DM->Repasse.FiltroPropriedade, "11") << "a purchase takes the destination's collections";
    clicar(f.btnSelecionar);
    EXPECT_EQ(numerosListados(), numeros({1, 2, 3}));
    // After the collection's animals are taken, its number box is emptied.
    EXPECT_TRUE(f.edtNColeta->text().isEmpty());

    adicionarGta("MS", "123", "a", 3, QDate(2024, 6, 1), QDate(2024, 6, 10));
    EXPECT_EQ(gtasNaTela(), (QList<QStringList>{{"MS", "123", "A", "3", "01/06", "10/06"}}));
    EXPECT_EQ(f.edtGTASTotalAnimais->text(), "3");
    EXPECT_FALSE(f.BoxGTAUF->isEnabled());
    EXPECT_TRUE(f.edtGTANumero->text().isEmpty());
    // With one GTA the window is that GTA's own dates: the latest emission is 01/06 and the
    // earliest expiry is 10/06.
    EXPECT_EQ(f.edtGTAEmissaoFinal->maskedText(), "01/06/2024");
    EXPECT_EQ(f.edtGTAVencimentoInicial->maskedText(), "10/06/2024");

    // An arrival on 04/06 falls inside 01/06–10/06, so no out-of-window question is asked before
    // the save.
    f.edtDataSaidaEntrada->setDate(QDate(2024, 6, 4));
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, kSucesso);
        clicar(f.btnSalvar);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].title, "Telva Informa:");
    }
    // After the save the screen shows the new code, which the print title must carry.
    const int id = f.edtNComunicado->text().toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(emTexto(c.rows("select tipo, origem_cod_propriedade, destino_cod_propriedade, destino_cod_proprietario, "
                             "destino_inscr_estadual, origem_data_saida from comunicados")
                          .value(0)),
              (QStringList{"Entrada por Compras", "10", "11", "2", "28.333.333-3", "2024-06-04"}));
    EXPECT_EQ(contar("comunicados_animais"), 3);
    EXPECT_EQ(emTexto(c.rows("select uf_gta, numero_gta, serie_gta, quantidade_animais from comunicados_gtas").value(0)),
              (QStringList{"MS", "123", "A", "3"}));
    // Back to idle, the number kept for the print.
    EXPECT_FALSE(f.pnlDados->isEnabled());
    EXPECT_TRUE(f.btnNovo->isEnabled());
    EXPECT_EQ(f.MemTableAnimais->recordCount(), 0);

    // The print asks which communication to produce; Yes picks the destination's entry, and the
    // captured reports are read through the "btnViaEras" route.
    PromptScript perguntas;
    perguntas.answer(Prompt::Yes, "<Sim> Comunicado de Entrada da Propriedade de Destino");
    Visualizacoes vis;
    vis.via("btnViaEras");
    clicar(f.btnImprimir);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    const QStringList t = vis.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("Comunicado de Entrada de Animais - Anexo V - Código %1").arg(id)));
    EXPECT_EQ(numerosDe(t), numeros({1, 2, 3}));
    EXPECT_TRUE(temLinha(t, "MS - A - 123"));

    // After "Novo!" the print waits for the next save.
    clicar(f.btnNovo);
    // "Novo!" resets the number to 0, so the print button produces nothing until the next save,
    // and the report count stays at 1.
    EXPECT_EQ(f.edtNComunicado->text(), "0");
    clicar(f.btnImprimir);
    EXPECT_EQ(vis.relatorios.size(), 1u);
}

TEST_F(TelaMovimentacao, ExitToASlaughterhouseByRangeLeavesTheDeadAnimalOut)
{
    rebanho(1, 4);
    // Animal 3 gets status 3, which the range then refuses with a "MORTO" warning.
    c.execute("update animais set status = 3 where nro_sisbov = :n", {{"n", nro(3)}});
    // The slaughterhouse is located by farm 20 alone, since no owner code is given.
    comecar(f.rbSaidaFrigorifico, 10, 1, 20);
    // The destination boxes speak of the slaughterhouse.
    QStringList rotulos;
    // Only the labels change for a slaughterhouse; the same boxes hold CNPJ, name, city, SIF and
    // state.
    for (QLineEdit* e : {f.edtDestinoCGC, static_cast<QLineEdit*>(f.edtDestinoProprietario), f.edtDestinoPropriedade,
                         f.edtDestinoIDSisbov, f.edtDestinoNIRF})
        rotulos << Caixas::rotuloDe(e);
    EXPECT_EQ(rotulos, (QStringList{"CNPJ", QStringLiteral("Frigorífico"), "Cidade", "SIF", "UF"}));
    EXPECT_FALSE(f.edtDestinoNPropriedade->isVisible());
    EXPECT_EQ(emTexto({f.edtDestinoNProprietario->text(), f.edtDestinoCGC->text(), f.edtDestinoProprietario->text(),
                       f.edtDestinoPropriedade->text(), f.edtDestinoIDSisbov->text(), f.edtDestinoNIRF->text(),
                       f.edtDestinoInscricao->text()}),
              (QStringList{"20", "98.765.432/0001-10", "FRIGORIFICO SUL LTDA", "CAMPO GRANDE", "901", "MS",
                           "28.999.999-9"}));

    // The range is typed from 4 down to 1 and still takes animals 1 to 4, leaving only the dead
    // one out.
    digitar(f.edtSisbovInicial, QString::number(nro(4)));
    digitar(f.edtSisbovFinal, QString::number(nro(1)));
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, QString::number(nro(3)) + " - MORTO");
        clicar(f.btnAdicionarFaixa);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Warning);
    }
    EXPECT_EQ(numerosListados(), numeros({1, 2, 4}));

    // A quantity of 3 matches the three animals listed, so the quantity check passes.
    adicionarGta("MS", "9001", "B", 3, QDate(2024, 6, 1), QDate(2024, 6, 6));
    f.edtDataSaidaEntrada->setDate(QDate(2024, 6, 5));
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, kSucesso);
        clicar(f.btnSalvar);
        prompts.expectAllUsed();
    }
    const int id = f.edtNComunicado->text().toInt();
    EXPECT_EQ(emTexto(c.rows("select tipo, destino_cod_propriedade, destino_cod_proprietario from comunicados").value(0)),
              (QStringList{QStringLiteral("Saída para Frigorífico"), "20", "20"}));
    // Every animal saved in the exit ends with status 4, and the dead one keeps its 3.
    EXPECT_EQ(tabela("select nro_sisbov, status from animais order by nro_sisbov"),
              (QList<QStringList>{{QString::number(nro(1)), "4"},
                                  {QString::number(nro(2)), "4"},
                                  {QString::number(nro(3)), "3"},
                                  {QString::number(nro(4)), "4"}}));

    PromptScript perguntas;
    // Answering Yes to the trade-name question adds the "Fantasia" line to the print.
    perguntas.answer(Prompt::Yes, QStringLiteral("Imprimir nome Fantasia do Frigorífico?"));
    Visualizacoes vis;
    vis.via("btnViaEras");
    clicar(f.btnImprimir);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    const QStringList t = vis.texto();
    EXPECT_TRUE(temLinha(t, QStringLiteral("Código %1").arg(id)));
    EXPECT_TRUE(temLinha(t, QStringLiteral("Frigorífico: FRIGORIFICO SUL LTDA")));
    EXPECT_TRUE(temLinha(t, "Fantasia: FRIGOSUL"));
    EXPECT_EQ(numerosDe(t), numeros({1, 2, 4}));
}

TEST_F(TelaMovimentacao, BirthsNeedNoGtaAndSkipNumbersAlreadyEnteredOnTheFarm)
{
    rebanho(1, 3);
    // An earlier birth entry already holds animal 2 on this farm, so the collection below must
    // skip it.
    Comunicado anterior = comunicado(Tipo::EntradaNascimento, {2});
    salvar(c, anterior);

    clicar(f.btnNovo);
    // Checking the type without a click must still lock the type group and hide the GTA group.
    f.rbNascimento->setChecked(true);   // as a screen reader's toggle does, without a click
    EXPECT_FALSE(f.rgTipoComunicado->isEnabled());
    EXPECT_FALSE(f.grpGTAS->isVisible());
    EXPECT_EQ(Caixas::rotuloDe(f.edtDataComunicado), "Data da Entrada");
    {
        FormScript forms;
        forms.then(escolherLinha(10, 1));   // no destination chooser: the birth stays on the farm
        clicarBotaoDaCaixa(f.edtOrigemProprietario);
        EXPECT_EQ(forms.pending(), 0);
    }
    EXPECT_EQ(f.edtDestinoProprietario->text(), "ANA");
    EXPECT_EQ(f.edtDestinoNPropriedade->text(), "10");
    // The whole collection is taken, and animal 2 is refused with a plain message while 1 and 3
    // stay.
    coletaNaTela(1);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, QStringLiteral("O Número %1 Já está em um comunicado de Entrada!").arg(nro(2)));
        clicar(f.btnSelecionar);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Plain);
    }
    EXPECT_EQ(numerosListados(), numeros({1, 3}));
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, kSucesso);
        clicar(f.btnSalvar);
        prompts.expectAllUsed();
    }
    const int id = f.edtNComunicado->text().toInt();
    // A birth saves no GTA rows at all.
    EXPECT_EQ(valor("select count(*) from comunicados_gtas where id_comunicado = :i", {{"i", id}}).toInt(), 0);
    Visualizacoes vis;
    clicar(f.btnImprimir);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_TRUE(vis.texto().contains(
        QStringLiteral("Comunicado de Entrada de Animais por Nascimento - Código %1").arg(id)));
    EXPECT_EQ(numerosDe(vis.texto()), numeros({1, 3}));
}

TEST_F(TelaMovimentacao, GtaListKeepsEachGtaByItsExactNumberAndShowsTheWindowAllOfThemCover)
{
    rebanho(1, 1);
    // The saved GTA takes MS 777 A, which the last refused case repeats.
    salvar(c, comunicado(Tipo::EntradaCompra, {}, "777"));   // MS 777 A is taken
    comecar(f.rbSaidaProdutor, 10, 1, 11, 2);
    adicionarGta("MS", "123", "A", 2, QDate(2024, 3, 1), QDate(2024, 3, 10));
    // "12" is a prefix of "123", so matching by exact number must keep them as two GTAs.
    adicionarGta("MS", "12", "A", 1, QDate(2024, 3, 5), QDate(2024, 3, 8));
    EXPECT_EQ(gtasNaTela(), (QList<QStringList>{{"MS", "123", "A", "2", "01/03", "10/03"},
                                                {"MS", "12", "A", "1", "05/03", "08/03"}}))
        << "\"12\" is not \"123\"";
    // The window is the latest emission, max(01/03, 05/03) = 05/03, and the earliest expiry,
    // min(10/03, 08/03) = 08/03.
    EXPECT_EQ(f.edtGTAEmissaoFinal->maskedText(), "05/03/2024");
    EXPECT_EQ(f.edtGTAVencimentoInicial->maskedText(), "08/03/2024");
    EXPECT_EQ(f.edtGTASTotalAnimais->text(), "3");
    // Typed again, the same GTA is corrected in place.
    adicionarGta("MS", "12", "A", 4, QDate(2024, 3, 5), QDate(2024, 3, 9));
    EXPECT_EQ(gtasNaTela(), (QList<QStringList>{{"MS", "123", "A", "2", "01/03", "10/03"},
                                                {"MS", "12", "A", "4", "05/03", "09/03"}}));
    EXPECT_EQ(f.edtGTASTotalAnimais->text(), "6");

    struct Case {
        QString numero, serie;
        int qtd;
        QDate emissao, vencimento;
        QString mensagem;
    };
    const QDate d1(2024, 3, 1), d2(2024, 3, 10);
    // Each case differs from a valid GTA in one field and is refused with its own error before the
    // table changes.
    const Case recusadas[] = {
        {"500", "A", 0, d1, d2, "A quantidade de animais da GTA deve ser maior que zero!"},
        {"500", "", 1, d1, d2, QStringLiteral("Informe a série da GTA!")},
        {"500", "A", 1, d2, d1, QStringLiteral("A data de vencimento da GTA não pode ser anterior à data de emissão!")},
        {"500", "A", 1, QDate(), d2, QStringLiteral("Informe a data de emissão da GTA!")},
        {"777", "A", 1, d1, d2, QStringLiteral("Já Existe GTA Cadastrada com estes Dados!")},
    };
    for (const Case& k : recusadas) {
        SCOPED_TRACE(k.mensagem.toStdString());
        PromptScript prompts;
        prompts.answer(Prompt::Ok, k.mensagem);
        adicionarGta("MS", k.numero, k.serie, k.qtd, k.emissao, k.vencimento);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
        EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Movimentação de Animais"));
        EXPECT_EQ(f.MemTableGTAS->recordCount(), 2);
        // The boxes are emptied so no typed value carries into the next case.
        for (QLineEdit* e : {f.edtGTANumero, f.edtGTASerie, f.edtGTAQTD, static_cast<QLineEdit*>(f.edtGTAEmissao),
                             static_cast<QLineEdit*>(f.edtGTAVencimento)})
            e->clear();
    }

    // A typed date that does not exist is refused when the box is left.
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, QStringLiteral("Data Inválida!"));
        // The date check runs on focus loss, which only the active window gives, and 31/02/2024
        // does not exist.
        ativar();
        digitar(f.edtGTAEmissao, "31022024");
        f.edtGTAVencimento->setFocus();
        QApplication::processEvents();
        prompts.expectAllUsed();
        EXPECT_TRUE(f.edtGTAEmissao->maskedText().isEmpty());
    }

    // Removing one keeps the window as it is; removing the last empties it and frees the state list.
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, QStringLiteral("GTA Selecionada Excluída com Sucesso!"))
            .answer(Prompt::Ok, QStringLiteral("GTA Selecionada Excluída com Sucesso!"));
        // Removing row 0, MS 123 with 2 animals, leaves total 4 and the window of MS 12 alone,
        // 05/03–09/03. The state box stays locked while a GTA remains.
        clicarLinha(f.GridGTAS, 0);
        clicar(f.btnExcluirGTA);
        EXPECT_EQ(f.edtGTASTotalAnimais->text(), "4");
        EXPECT_EQ(f.edtGTAEmissaoFinal->maskedText(), "05/03/2024");
        EXPECT_EQ(f.edtGTAVencimentoInicial->maskedText(), "09/03/2024");
        EXPECT_FALSE(f.BoxGTAUF->isEnabled());
        // Removing the last GTA empties the window and the total and unlocks the state.
        clicarLinha(f.GridGTAS, 0);
        clicar(f.btnExcluirGTA);
        prompts.expectAllUsed();
    }
    EXPECT_TRUE(f.MemTableGTAS->isEmpty());
    EXPECT_TRUE(f.BoxGTAUF->isEnabled());
    EXPECT_TRUE(f.edtGTAEmissaoFinal->maskedText().isEmpty());
    EXPECT_TRUE(f.edtGTAVencimentoInicial->maskedText().isEmpty());
    EXPECT_EQ(f.edtGTASTotalAnimais->text(), "0");
}

TEST_F(TelaMovimentacao, ChecksBeforeTheSaveAskAndStopAsTheUserAnswers)
{
    rebanho(1, 2);
    // Animal 2 was identified 40 days after the arrival of 04/06.
    c.execute("update animais set data_identificacao = '2024-07-14' where nro_sisbov = :n", {{"n", nro(2)}});
    const QString prazo = QStringLiteral("Há um ou mais animais onde a data de identificação é anterior");
    const QString pergunta31 = QStringLiteral("Pode ocorrer porque o produtor já passou dos 31 dias");
    const QString foraDaJanela = QStringLiteral("A Data de Entrada/Saída está fora da faixa de início e fim das GTAs");
    struct Case {
        const char* quando;
        Prompt::Button resposta31, respostaJanela;
        bool janelaApagada;
        int totalGtas;
        QStringList esperados;   // texts of the boxes shown, in order
        bool salvo;
    };
    const Case cases[] = {
        {"No to the 31 days, Yes to the window", Prompt::No, Prompt::Yes, false, 2,
         {prazo, pergunta31, foraDaJanela, kInconsistente}, false},
        {"Yes to both", Prompt::Yes, Prompt::Yes, false, 2, {prazo, pergunta31, foraDaJanela, kSucesso}, true},
        {"window typed away", Prompt::Yes, Prompt::NoButton, true, 2,
         {prazo, pergunta31, QStringLiteral("Comunicado deve ser Com Data Entre:"), kInconsistente}, false},
        {"GTAs count other animals", Prompt::Yes, Prompt::Yes, false, 3,
         {prazo, pergunta31, foraDaJanela, QStringLiteral("A Quantidade de Animais da GTA diferente"), kInconsistente},
         false},
    };
    // Each run types a GTA number not used by an earlier run.
    int numeroGta = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.quando);
        // All three tables are emptied so the count at the end reflects this run only.
        c.execute("delete from comunicados_gtas");
        c.execute("delete from comunicados_animais");
        c.execute("delete from comunicados");
        comecar(f.rbCompra, 10, 1, 10, 1);
        coletaNaTela(1);
        clicar(f.btnSelecionar);
        // The GTAs cover 01/06–03/06. In the last case they declare 3 animals against the 2
        // listed.
        adicionarGta("MS", QString::number(numeroGta++), "A", k.totalGtas, QDate(2024, 6, 1), QDate(2024, 6, 3));
        // With the expiry of the window erased, the screen states the allowed range instead of
        // asking, so respostaJanela goes unused in that case.
        if (k.janelaApagada)
            f.edtGTAVencimentoInicial->clear();
        f.edtDataSaidaEntrada->setDate(QDate(2024, 6, 4));   // one day past the GTAs
        PromptScript prompts;
        // The expected prompts are queued in order. The 31-day and window questions get the case's
        // answers, and every other box gets Ok.
        for (const QString& t : k.esperados) {
            if (t == pergunta31)
                prompts.answer(k.resposta31, t);
            else if (t == foraDaJanela)
                prompts.answer(k.respostaJanela, t);
            else
                prompts.answer(Prompt::Ok, t);
        }
        clicar(f.btnSalvar);
        prompts.expectAllUsed();
        EXPECT_EQ(contar("comunicados"), k.salvo ? 1 : 0);
        // A refused save leaves the screen in edit, so Cancelar returns it to idle before the next
        // "Novo!".
        if (!k.salvo)
            clicar(f.btnCancelar);
        // The 31-day question is a warning titled for the insertion, with No ready.
        const Prompt::Request& q = prompts.shown()[1];
        EXPECT_EQ(q.title, "Inserir Comunicado");
        EXPECT_EQ(q.kind, Prompt::Kind::Warning);
        EXPECT_EQ(q.defaultButton, Prompt::No);
    }
}

TEST_F(TelaMovimentacao, CollectionOfAnotherOwnerOrWithoutAnimalsIsNotTaken)
{
    rebanho(1, 2);
    // Collection 8 belongs to the destination 11/2, not to the origin of this exit.
    coleta(8, 11, 2, QDate(2024, 6, 2));
    coleta(9, 10, 1, QDate(2024, 6, 2));   // nothing read in it
    comecar(f.rbSaidaProdutor, 10, 1, 11, 2);
    struct Case {
        int coleta;
        QString mensagem;
        Prompt::Kind kind;
    };
    const Case cases[] = {
        {8, QStringLiteral("Animais não são desta Propriedade/Proprietário!"), Prompt::Kind::Warning},
        {9, QStringLiteral("Não Há animais disponíveis nesta coleta para o comunicado."), Prompt::Kind::Error},
    };
    for (const Case& k : cases) {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, k.mensagem);
        coletaNaTela(k.coleta);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].kind, k.kind);
        EXPECT_TRUE(f.edtNColeta->text().isEmpty());
        EXPECT_TRUE(f.edtDataColeta->text().isEmpty());
        // With the collection refused, selecting adds nothing.
        clicar(f.btnSelecionar);   // nothing to select
        EXPECT_EQ(f.MemTableAnimais->recordCount(), 0);
    }
    // Closing the chooser without a choice empties the boxes too.
    coletaNaTela(1);
    EXPECT_EQ(f.edtNColeta->text(), "1");
    FormScript forms;
    forms.reject();
    clicarBotaoDaCaixa(f.edtDataColeta);
    EXPECT_TRUE(f.edtNColeta->text().isEmpty());
}

TEST_F(TelaMovimentacao, PastedListTakesTheNumbersReadOnTheFarmAndSaysWhatItLeftOut)
{
    rebanho(1, 3);
    // Animal 9 exists but was never read, so the list refuses it.
    animal(9);   // registered but never read in a collection
    comecar(f.rbSaidaProdutor, 10, 1, 11, 2);
    // The list mixes new lines and "; " as separators, an unknown 12345, the unread animal 9 and
    // animal 1 twice. The refusals are reported in list order, and the repeated 1 is taken once,
    // without a message.
    const QString lista = QString::number(nro(1)) + "\n" + QString::number(nro(3)) + "; 12345\n" +
                          QString::number(nro(9)) + "\n" + QString::number(nro(1));
    f.memoLista->setFocus();
    f.memoLista->insertPlainText(lista);   // as pasted
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "12345").answer(Prompt::Ok, QString::number(nro(9)));
    clicar(f.btnAdicionarLista);
    prompts.expectAllUsed();
    EXPECT_EQ(numerosListados(), numeros({1, 3}));
    // A processed list leaves the text box empty.
    EXPECT_TRUE(f.memoLista->toPlainText().isEmpty());
    // Selecting the whole collection afterwards adds only what is missing, silently.
    coletaNaTela(1);
    // Animals 1 and 3 are already listed, so only 2 is added, with no prompt.
    clicar(f.btnSelecionar);
    EXPECT_EQ(numerosListados(), numeros({1, 2, 3}));
}
