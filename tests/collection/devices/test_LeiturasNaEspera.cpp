#include "collection/DispositivosTeste.h"
#include "collection/entry/Tfrm_ColetaDadosAnimal.h"
#include "collection/entry/Tfrm_Coleta_ListagemEncontrados.h"
#include "collection/operations/Tfrm_ColetaEditar.h"
#include "collection/operations/Tfrm_ColetaLoteTrocar.h"
#include "collection/entry/CamposAnimalColeta.h"
#include "collection/pages/GrupoOpcoes.h"
#include "collection/pages/RotuloDuploClique.h"
#include "widgets/DBGrid.h"
#include <QAction>
#include <QComboBox>
#include <chrono>
#include <thread>

// Readings that arrive while the collection window waits for the operator (a context operation's dialog, a
// question, a message, an insertion's dialogs): each waits until the operator has answered and then goes with the
// animal it was read with, or with none, and the status line says so. Every case compares the grid, the status
// and the database after the answer.

using namespace coleta;
using ComponentesColeta::ligado;

namespace {

class LeiturasNaEspera : public Dispositivos {
protected:
    Gravador voz;

    void acionar(const char* acao) { coleta::acionar(*janela, acao); }
    void lote(int idLote, const QString& numeroLote)
    {
        c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                  "values (:i, 10, 1, :n, 'Lote ' || :n, 'ENGORDA')",
                  {{"i", idLote}, {"n", numeroLote}});
    }
    // The focus setting "Focar Sempre" chosen through its box.
    void focar(const QString& opcao)
    {
        irParaPagina(*janela, 1);
        escolher(janela->Page1Configuracoes->rgOrdenacaoFoco, opcao);
        irParaPagina(*janela, 0);
    }
};

} // namespace

// "Trocar Lote" open on animal 1 while animal 3's chip is read: the dialog moves animal 1, the animal it opened on,
// and animal 3 is inserted only after the operator's answer, into no lot of the dialog's.
TEST_F(LeiturasNaEspera, AChipReadWhileTheLotDialogIsOpenWaitsAndTheDialogKeepsItsAnimal)
{
    abrir();
    lote(50, "1");
    lote(51, "2");
    chipDe(kChipA, 3);
    ParPty leitor;
    ligarLeitor(leitor.porta());
    selecionar(l1);
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* t = qobject_cast<Tfrm_ColetaLoteTrocar*>(d);
        ASSERT_TRUE(t);
        leitor.enviar((kChipA + "\r\n").toLatin1());
        EXPECT_TRUE(esperam(1)) << "the chip waits for the operator's answer";
        EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2)}));
        clicarLinha(t->GridLotes, 1);
        clicar(t->btnSalvar);
    });
    PromptScript p;
    p.answer(Prompt::Yes, "Deseja realmente trocar o Lote deste Animal pelo Selecionado?");
    QTest::mouseDClick(pagina()->lblLote, Qt::LeftButton);
    EXPECT_EQ(forms.pending(), 0);
    ASSERT_TRUE(waitUntil([&] { return numerosNaColeta().size() == 3; }));
    p.expectAllUsed();
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2), numero(3)}));
    EXPECT_EQ(c.rows("select nro_sisbov, id_lote_destino from lote_animais"), (QList<QVariantList>{{numero(1), 51}}));
    EXPECT_EQ(c.scalar("select id_lote from animais where nro_sisbov = :n", {{"n", numero(1)}}).toInt(), 51);
    EXPECT_TRUE(c.scalar("select id_lote from animais where nro_sisbov = :n", {{"n", numero(3)}}).isNull());
    mostraOQueEstaGravado();
}

// "Alterar" open on animal 1 while animal 3's chip is read and then the scale sends 377 kg: the dialog's animal is
// not taken from it, "Salvar" writes animal 1's change, and animal 3 is inserted afterwards with the weight read
// after its chip (at the chute an animal is read, then weighed), as when no dialog is open.
TEST_F(LeiturasNaEspera, AChipReadWhileAlterarIsOpenLeavesTheDialogsAnimal)
{
    abrir();
    chipDe(kChipA, 3);
    ParPty balanca, leitor;
    ligarBalancaELeitor(balanca, leitor);
    selecionar(l1);
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_ColetaEditar*>(d);
        ASSERT_TRUE(f);
        leitor.enviar((kChipA + "\r\n").toLatin1());
        EXPECT_TRUE(esperam(1));
        balanca.enviar(">>> +00377.0;E\r\n");
        EXPECT_TRUE(esperam(2));
        f->novos->cbSexo->setCurrentIndex(1);
        clicar(f->btnSalvar);
    });
    PromptScript p;
    p.answer(Prompt::Ok, "Dados Atualizados Com Sucesso!");
    acionar("mniAlterar1");
    ASSERT_TRUE(waitUntil([&] { return pesoDe(3) == 377; })) << pesoDe(3);
    p.expectAllUsed();
    EXPECT_EQ(c.rows("select nro_sisbov, n_sexo from alteracoes_animais"),
              (QList<QVariantList>{{numero(1), QStringLiteral("Fêmea")}}));
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2), numero(3)}));
    EXPECT_EQ(pesoDaLinha(l1), 0);
    EXPECT_TRUE(janela->lblAvisos->isHidden()) << janela->lblAvisos->text().toStdString();
    mostraOQueEstaGravado();
}

// A weight that arrives while the message of an unknown chip is open belongs to that reading, which found no
// animal: the row selected keeps its weight, and the status line says the weight went nowhere.
TEST_F(LeiturasNaEspera, AWeightWhileTheMessageOfAnUnknownChipIsOpenGoesToNoAnimal)
{
    abrir();
    ParPty balanca, leitor;
    ligarBalancaELeitor(balanca, leitor);
    selecionar(l1);
    balanca.enviar(">>> +00300.0;E\r\n");
    ASSERT_TRUE(waitUntil([&] { return pesoDaLinha(l1) == 300; }));
    Prompt::setHandler([&](Prompt::Request& r) {
        EXPECT_TRUE(r.text.contains("Não foi possível Localizar")) << r.text.toStdString();
        balanca.enviar(">>> +00455.0;E\r\n");
        EXPECT_TRUE(esperam(1));
        return Prompt::Ok;
    });
    leitor.enviar((kChipB + "\r\n").toLatin1());
    EXPECT_TRUE(waitUntil([&] { return avisou("455 kg"); })) << janela->lblAvisos->text().toStdString();
    Prompt::setHandler({});
    EXPECT_EQ(pesoDaLinha(l1), 300);
    EXPECT_EQ(pesoDaLinha(l2), 0);
    mostraOQueEstaGravado();
}

// With "Sempre no Primeiro da Lista" the cursor goes to the first row after an insertion; a weight read while
// animal 3's "Dados do Animal" was open is still animal 3's.
TEST_F(LeiturasNaEspera, AWeightDuringTheAnimalsDataGoesToItsAnimalWhateverTheFocusSetting)
{
    abrir();
    focar("Sempre no Primeiro da Lista");
    mostrarDadosAntesDeInserir();
    ParPty balanca;
    ligarBalanca("TRUTEST", balanca.porta());
    selecionar(l2);
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_ColetaDadosAnimal*>(d);
        ASSERT_TRUE(f);
        balanca.enviar("[0455.0]\r\n");
        EXPECT_TRUE(esperam(1));
        clicar(f->btnSelecionar);
    });
    digitarNumeroSisbov(*janela, QString::number(numero(3)));
    ASSERT_TRUE(waitUntil([&] { return pesoDe(3) == 455; })) << pesoDe(3);
    EXPECT_EQ(pesoDaLinha(l1), 0);
    EXPECT_EQ(pesoDaLinha(l2), 0);
    EXPECT_EQ(janela->modulo()->QryAnimaisColetaGrid->value("ID").toLongLong(), l1) << "the focus setting still holds";
    mostraOQueEstaGravado();
}

// A chip read in linking mode while an insertion waits, which is then cancelled: linked to no animal (not to the
// row selected before), and the status line says so.
TEST_F(LeiturasNaEspera, ALinkingChipDuringACancelledInsertionIsLinkedToNoAnimal)
{
    abrir();
    mostrarDadosAntesDeInserir();
    ParPty leitor;
    ligarLeitor(leitor.porta(), true);
    selecionar(l1);
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_ColetaDadosAnimal*>(d);
        ASSERT_TRUE(f);
        leitor.enviar((kChipA + "\r\n").toLatin1());
        EXPECT_TRUE(esperam(1));
        clicar(f->btnCancelar);
    });
    digitarNumeroSisbov(*janela, QString::number(numero(3)));
    ASSERT_TRUE(waitUntil([&] { return avisou(kChipA); })) << janela->lblAvisos->text().toStdString();
    EXPECT_TRUE(chipsAtivos().isEmpty());
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2)}));
    mostraOQueEstaGravado();
}

// BeckHauser: the weight box showed 460 before the chooser of found animals opened and the scale settled at 470
// while it was open. The animal chosen ends with 470, and the next animal typed does not take it.
TEST_F(LeiturasNaEspera, AWeightDuringTheChooserIsTheChosenAnimalsNotTheNextOnes)
{
    abrir();
    animal(c, 4, [](Animal& a) { a.anca = "ANCA077A"; });
    animal(c, 5, [](Animal& a) { a.anca = "ANCA077B"; });
    ParPty balanca;
    ligarBalanca("BECKHAUSER", balanca.porta());
    balanca.enviar("0460;x;y;E\r\n");
    ASSERT_TRUE(waitUntil([&] { return pagina()->edtPeso->text() == "460"; }));
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* l = qobject_cast<Tfrm_Coleta_ListagemEncontrados*>(d);
        ASSERT_TRUE(l);
        balanca.enviar("0470;x;y;E\r\n");
        EXPECT_TRUE(esperam(1));
        ASSERT_TRUE(l->Grid->dataset()->locate("NRO_ANCA", "ANCA077B"));
        clicar(l->btnSelecionar);
    });
    digitarNumeroSisbov(*janela, "anca077");
    ASSERT_TRUE(waitUntil([&] { return pesoDe(5) == 470; })) << pesoDe(5);
    digitarNumeroSisbov(*janela, QString::number(numero(3)));
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2), numero(5), numero(3)}));
    EXPECT_EQ(pesoDe(3), 0) << "the weight of the animal before moved one animal later";
    mostraOQueEstaGravado();
}

// A weight read during animal 3's insertion after a chip of an animal already in the collection: at the chute the
// weight follows the animal read before it, whose reading stored nothing, so it goes to no animal (neither to
// animal 3 nor to animal 1) and the status line says so.
TEST_F(LeiturasNaEspera, AWeightAfterARepeatedChipGoesToNoAnimalAndIsTold)
{
    abrir();
    chipDe(kChipA, 1);
    mostrarDadosAntesDeInserir();
    ParPty balanca, leitor;
    ligarBalancaELeitor(balanca, leitor);
    PromptScript p;
    p.autoOk();
    p.answer(Prompt::Ok, "Número Já foi Lançado!");
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_ColetaDadosAnimal*>(d);
        ASSERT_TRUE(f);
        leitor.enviar((kChipA + "\r\n").toLatin1());
        EXPECT_TRUE(esperam(1));
        balanca.enviar(">>> +00455.0;E\r\n");
        EXPECT_TRUE(esperam(2));
        clicar(f->btnSelecionar);
    });
    // The repeated chip's animal is shown again before it is refused.
    forms.then([&](QDialog* d) { clicar(qobject_cast<Tfrm_ColetaDadosAnimal*>(d)->btnSelecionar); });
    digitarNumeroSisbov(*janela, QString::number(numero(3)));
    ASSERT_TRUE(waitUntil([&] { return avisou("455 kg"); })) << janela->lblAvisos->text().toStdString();
    EXPECT_TRUE(p.sawText("Número Já foi Lançado!"));
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2), numero(3)}));
    EXPECT_EQ(pesoDe(3), 0);
    EXPECT_EQ(pesoDaLinha(l1), 0);
    mostraOQueEstaGravado();
}

// A BeckHauser frame waiting for an insertion when the scale is unplugged: after the message and the insertion,
// nothing of the old scale comes back, neither in the weight box, nor on the label, nor by F8.
TEST_F(LeiturasNaEspera, AScaleUnpluggedForgetsTheFrameThatWaited)
{
    abrir();
    mostrarDadosAntesDeInserir();
    ParPty balanca;
    ligarBalanca("BECKHAUSER", balanca.porta());
    PromptScript p;
    p.answer(Prompt::Ok, "A Balança foi desconectada da porta");
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_ColetaDadosAnimal*>(d);
        ASSERT_TRUE(f);
        balanca.enviar("0345;x;y;E\r\n");
        EXPECT_TRUE(esperam(1));
        balanca.parar();
        EXPECT_TRUE(waitUntil([&] { return p.pending() == 0; }));
        clicar(f->btnSelecionar);
    });
    digitarNumeroSisbov(*janela, QString::number(numero(3)));
    QApplication::processEvents();
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2), numero(3)}));
    EXPECT_EQ(pagina()->edtPeso->text(), QString());
    EXPECT_FALSE(pagina()->edtPeso->isEnabled());
    EXPECT_EQ(rotuloPeso()->text(), QString());
    EXPECT_FALSE(janela->entrada->pesoPendente().has_value());
    EXPECT_TRUE(avisou("345 kg")) << "the weight that waited is not dropped in silence: "
                                  << janela->lblAvisos->text().toStdString();
    QTest::keyClick(janela.get(), Qt::Key_F8);
    EXPECT_EQ(c.scalar("select sum(peso) from coleta_animais where id_coleta = :i", {{"i", id}}).toInt(), 0);
    mostraOQueEstaGravado();
}

// A scale chosen again in "Dispositivos" starts from nothing: the label no longer shows the weight read before,
// and F8 stores nothing until the new scale sends one.
TEST_F(LeiturasNaEspera, AScaleSetUpAgainStartsWithoutTheOldWeight)
{
    abrir();
    selecionar(l1);
    ParPty balanca;
    ligarBalanca("KM3", balanca.porta());
    balanca.enviar("0412.5kg\r\n");
    ASSERT_TRUE(waitUntil([&] { return rotuloPeso()->text() == "412"; }));
    janela->dispositivos->portaBalanca()->fechar();
    ParPty outra;
    ligarBalanca("KM3", outra.porta());
    EXPECT_EQ(rotuloPeso()->text(), QString());
    QTest::keyClick(janela.get(), Qt::Key_F8);
    EXPECT_EQ(pesoDaLinha(l1), 0);
    outra.enviar("0420.0kg\r\n");
    ASSERT_TRUE(waitUntil([&] { return rotuloPeso()->text() == "420"; }));
    QTest::keyClick(janela.get(), Qt::Key_F8);
    EXPECT_EQ(pesoDaLinha(l1), 420);
}

// The window busy for longer than the pause while a scrap, the pause and the whole frame arrive: the pause is seen
// where it was on the line, and the scrap is not joined to the frame (KM3 "41" + pause + "409.0kg" is 409 kg).
TEST_F(LeiturasNaEspera, ABusyWindowStillSeesThePauseOfTheLine)
{
    abrir();
    selecionar(l1);
    ParPty balanca;
    ligarBalanca("KM3", balanca.porta());
    const int pausa = DispositivosColeta::kSilencioBalancaMs * 3;
    std::thread linha([&] {
        balanca.enviar("41");
        std::this_thread::sleep_for(std::chrono::milliseconds(pausa));
        balanca.enviar("409.0kg\r\n");
    });
    // The window's thread does not look at the port until both have arrived.
    std::this_thread::sleep_for(std::chrono::milliseconds(pausa * 2));
    linha.join();
    ASSERT_TRUE(waitUntil([&] { return janela->entrada->pesoPendente().has_value(); }));
    EXPECT_EQ(rotuloPeso()->text(), QString("409"));
    EXPECT_EQ(janela->dispositivos->quadrosDescartados(), 1);
}

// A weight no bovine or bubaline can have is a reading error: refused, told on the status line and by the alert
// sound, and the weight read before stays.
TEST_F(LeiturasNaEspera, AWeightNoAnimalCanHaveIsRefusedAndThePreviousOneStays)
{
    const struct {
        const char* modelo;
        QByteArray antes, absurdo;
    } casos[] = {
        {"KM3", "0412.5kg\r\n", "10412.5kg\r\n"},
        {"ACR 1500", ">>> +00412.0;E\r\n", ">>> +41409.0;E\r\n"},
    };
    abrir();
    for (const auto& k : casos) {
        SCOPED_TRACE(k.modelo);
        selecionar(l1);
        c.execute("update coleta_animais set peso = 0 where id = :i", {{"i", l1}});
        voz.falados.clear();
        ParPty balanca;
        ligarBalanca(k.modelo, balanca.porta());
        balanca.enviar(k.antes);
        ASSERT_TRUE(waitUntil([&] { return rotuloPeso()->text() == "412"; }));
        balanca.enviar(k.absurdo);
        ASSERT_TRUE(waitUntil([&] { return voz.falados.contains("PesoInvalido"); }));
        EXPECT_TRUE(avisou("recusada")) << janela->lblAvisos->text().toStdString();
        EXPECT_EQ(rotuloPeso()->text(), QString("412"));
        QTest::keyClick(janela.get(), Qt::Key_F8);   // KM3: the weight read before; ACR: a read request
        EXPECT_EQ(pesoDaLinha(l1), 412);
        janela->dispositivos->portaBalanca()->fechar();
    }
}

// A weight typed beyond what any animal weighs is refused with a message and stored nowhere.
TEST_F(LeiturasNaEspera, ATypedWeightNoAnimalCanHaveIsRefused)
{
    abrir();
    pesoManual();
    selecionar(l1);
    PromptScript p;
    p.answer(Prompt::Ok, "Peso de 12000 kg recusado");
    QLineEdit* e = pagina()->edtPeso;
    e->setFocus();
    QTest::keyClicks(e, "12000");
    QTest::keyClick(e, Qt::Key_Return);
    p.expectAllUsed();
    EXPECT_EQ(pesoDaLinha(l1), 0);
}
