#include "collection/DispositivosTeste.h"
#include "collection/ParPty.h"
#include "collection/pages/ComponentesColeta.h"
#include "collection/devices/DialogoPorta.h"
#include "collection/devices/DispositivosColeta.h"
#include "collection/entry/EntradaColeta.h"
#include "collection/devices/FilaLeituras.h"
#include "collection/pages/PaginaColeta.h"
#include "collection/pages/PaginaConfiguracoes.h"
#include "collection/pages/RotuloDuploClique.h"
#include "collection/module/StatusColeta.h"
#include "collection/entry/Tfrm_ColetaCadastro.h"
#include "collection/entry/Tfrm_ColetaDadosAnimal.h"
#include "collection/entry/Tfrm_Coleta_ListagemEncontrados.h"
#include "widgets/DBGrid.h"
#include <QLabel>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

using namespace coleta;
using ComponentesColeta::ligado;

// The models whose weight waits for F8: a frame cut in two reads shows its weight once whole; F8 takes it off
// the label (the weight goes to the selected row).
TEST_F(Dispositivos, WeightWaitsForF8AcrossCutReads)
{
    const struct {
        const char* modelo;
        QByteArray frame;
        int corte;
        QString peso;
    } casos[] = {
        {"RUD500", "(  0345.0)\r\n", 5, "345"},
        {"KM3", "0412.5kg\r\n", 3, "412"},
        {"MGR4000", "P:    0512.0kg\r\n", 7, "512"},
        {"BECKHAUSER", "0450;x;y;E\r\n", 6, "450"},
    };
    abrir();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modelo);
        selecionar(l2);
        ParPty pty;
        ligarBalanca(caso.modelo, pty.porta());
        EXPECT_EQ(janela->dispositivos->ModeloBalanca, QString(caso.modelo));
        ASSERT_TRUE(janela->dispositivos->portaBalanca()->aberto());
        pty.enviar(caso.frame.first(caso.corte));
        QTest::qWait(50);
        EXPECT_FALSE(janela->entrada->pesoPendente().has_value()) << "half a frame is no weight";
        pty.enviar(caso.frame.sliced(caso.corte));
        EXPECT_TRUE(waitUntil([&] { return rotuloPeso()->text() == caso.peso; }));
        EXPECT_NE(pesoDaLinha(l2), caso.peso.toInt()) << "stored before F8";
        QTest::keyClick(janela.get(), Qt::Key_F8);
        EXPECT_EQ(pesoDaLinha(l2), caso.peso.toInt());
        EXPECT_EQ(pesoDaLinha(l1), 0);
        EXPECT_EQ(rotuloPeso()->text(), QString());
        EXPECT_FALSE(janela->entrada->pesoPendente().has_value());
        // F8 with nothing pending does nothing (an unexpected message would fail the test).
        PromptScript nada;
        QTest::keyClick(janela.get(), Qt::Key_F8);
        janela->dispositivos->portaBalanca()->fechar();   // before its cable goes
    }
}

// The window busy for longer than the pause while the rest of a frame arrives (a long insertion, a loaded
// machine): the bytes it had not read yet are no pause of the line, and the frame is read whole. Taken for a
// pause, "041" would be dropped and its tail "2.5kg" read as 2 kg.
TEST_F(Dispositivos, ABusyWindowDoesNotTakeUnreadBytesForAPause)
{
    abrir();
    ParPty pty;
    ligarBalanca("KM3", pty.porta());
    pty.enviar("041");
    QTest::qWait(50);
    pty.enviar("2.5kg\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(DispositivosColeta::kSilencioBalancaMs + 200));
    ASSERT_TRUE(waitUntil([&] { return janela->entrada->pesoPendente().has_value(); }));
    EXPECT_EQ(rotuloPeso()->text(), QString("412"));
    EXPECT_EQ(janela->dispositivos->quadrosDescartados(), 0);
}

// BeckHauser: the box follows the scale, green when settled and red while it moves; F8 stores the last settled
// weight, not the moving one.
TEST_F(Dispositivos, BeckhauserShowsStabilityAndKeepsTheSettledWeight)
{
    abrir();
    ParPty pty;
    ligarBalanca("BECKHAUSER", pty.porta());
    pty.enviar("0450;x;y;E\r\n");
    ASSERT_TRUE(waitUntil([&] { return rotuloPeso()->text() == "450"; }));
    EXPECT_EQ(pagina()->edtPeso->text(), QString("450"));
    EXPECT_EQ(pagina()->edtPeso->property("cor").value<QColor>(), QColor(0, 128, 0));
    pty.enviar("0452;x;y;M\r\n");
    ASSERT_TRUE(waitUntil([&] { return pagina()->edtPeso->text() == "452"; }));
    EXPECT_EQ(pagina()->edtPeso->property("cor").value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(rotuloPeso()->text(), QString("450"));
    selecionar(l1);
    QTest::keyClick(janela.get(), Qt::Key_F8);
    EXPECT_EQ(pesoDaLinha(l1), 450);
}

// TruTest and ACR 1500 answer F8's read request with a frame, whose weight goes to the selected row at once;
// an unsettled ACR reading stores nothing.
TEST_F(Dispositivos, TruTestAndAcrAnswerF8AndStoreAtOnce)
{
    const struct {
        const char* modelo;
        QByteArray pedido;
        QByteArray resposta;
        int peso;
    } casos[] = {
        {"TRUTEST", "{RW}\r\n", "[0123.5]\r\n", 123},
        {"ACR 1500", ";peso\r\n", ">>> +00321.5;E\r\n", 321},
    };
    abrir();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modelo);
        ParPty pty;
        ligarBalanca(caso.modelo, pty.porta());
        selecionar(l1);
        QTest::keyClick(janela.get(), Qt::Key_F8);
        EXPECT_EQ(pty.recebido(), caso.pedido);
        pty.enviar(caso.resposta.first(4));
        QTest::qWait(30);
        pty.enviar(caso.resposta.sliced(4));
        EXPECT_TRUE(waitUntil([&] { return pesoDaLinha(l1) == caso.peso; })) << pesoDaLinha(l1);
        EXPECT_EQ(pesoDaLinha(l2), 0);
        janela->dispositivos->portaBalanca()->fechar();   // before its cable goes
    }
    ParPty pty;
    ligarBalanca("ACR 1500", pty.porta());
    selecionar(l2);
    pty.enviar(">>> +00400.0;M\r\n>>> +00401.0;E\r\n");
    EXPECT_TRUE(waitUntil([&] { return pesoDaLinha(l2) == 401; })) << pesoDaLinha(l2);
    // A frame cut after its ";": the next frame's ">" is no state, and the next settled weight is stored.
    pty.enviar(">>> +00123.5;");
    QTest::qWait(50);
    pty.enviar(">>> +00124.0;E\r\n");
    EXPECT_TRUE(waitUntil([&] { return pesoDaLinha(l2) == 124; })) << pesoDaLinha(l2);
}

// A scrap of a frame without its line end, then a pause of the line, then a whole frame: the weight is the whole
// frame's, never the scrap's digits joined to it (KM3 "41" then "409.0kg" was 41,409 kg).
TEST_F(Dispositivos, AScrapBeforeAPauseIsNotJoinedToTheNextFrame)
{
    const struct {
        const char* modelo;
        QByteArray pedaco, quadro;
        int peso;
    } casos[] = {
        {"KM3", "41", "409.0kg\r\n", 409},
        {"BECKHAUSER", "04", "0415;0;0;E\r\n", 415},
        {"RUD500", "04", "0416.0)\r\n", 416},
        {"MGR4000", "P:    04", "P:    0417.0kg\r\n", 417},
    };
    abrir();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modelo);
        selecionar(l1);
        ParPty pty;
        ligarBalanca(caso.modelo, pty.porta());
        pty.enviar(caso.pedaco);
        QTest::qWait(DispositivosColeta::kSilencioBalancaMs + 200);
        pty.enviar(caso.quadro);
        ASSERT_TRUE(waitUntil([&] { return janela->entrada->pesoPendente().has_value(); }));
        EXPECT_EQ(rotuloPeso()->text(), QString::number(caso.peso));
        EXPECT_EQ(janela->dispositivos->quadrosDescartados(), 1);
        QTest::keyClick(janela.get(), Qt::Key_F8);
        EXPECT_EQ(pesoDaLinha(l1), caso.peso);
        janela->dispositivos->portaBalanca()->fechar();   // before its cable goes
    }
}

// Answering No to every model question keeps the model chosen before.
TEST_F(Dispositivos, NoToEveryModelKeepsThePreviousOne)
{
    abrir();
    ParPty pty;
    ligarBalanca("KM3", pty.porta());
    PromptScript p;
    p.answer(Prompt::Yes, "Ajustar uma Balança");
    for (int i = 0; i < kModelos.size(); ++i)
        p.answer(Prompt::No, "O Modelo da Balança é");
    FormScript forms;
    forms.reject();
    clicar(pagina()->btnUSB);
    p.expectAllUsed();
    EXPECT_EQ(janela->dispositivos->ModeloBalanca, QString("KM3"));
    // The cancelled port setup left the port open.
    EXPECT_TRUE(janela->dispositivos->portaBalanca()->aberto());
}

// Broken frames never become a weight and are counted.
TEST_F(Dispositivos, BrokenFramesAreDroppedAndCounted)
{
    abrir();
    ParPty pty;
    ligarBalanca("RUD500", pty.porta());
    pty.enviar("(0345.0)");
    ASSERT_TRUE(waitUntil([&] { return rotuloPeso()->text() == "345"; }));
    pty.enviar("(03(-12.0)");
    ASSERT_TRUE(waitUntil([&] { return janela->dispositivos->quadrosDescartados() == 2; }));
    // The weight read before the broken frames no longer waits: F8 would put it on whichever row is selected.
    EXPECT_EQ(rotuloPeso()->text(), QString());
    EXPECT_FALSE(janela->entrada->pesoPendente().has_value());
    EXPECT_TRUE(rotuloPeso()->toolTip().contains("2"));
}

TEST_F(Dispositivos, ManualWeightSwitch)
{
    abrir();
    QLineEdit* peso = pagina()->edtPeso;
    ASSERT_FALSE(peso->isEnabled());
    {
        PromptScript p;
        p.answer(Prompt::No, "Liberar Lançamento do Peso Manual?");
        clicar(pagina()->btnBalanca);
        EXPECT_FALSE(peso->isEnabled());
        EXPECT_FALSE(ligado(pagina()->btnBalanca));
    }
    {
        PromptScript p;
        p.answer(Prompt::Yes, "Liberar Lançamento do Peso Manual?");
        clicar(pagina()->btnBalanca);
        EXPECT_TRUE(peso->isEnabled());
        EXPECT_TRUE(ligado(pagina()->btnBalanca));
        EXPECT_EQ(peso->text(), QString());
        EXPECT_EQ(janela->focusWidget(), pagina()->edtNumeroSisbov);
    }
    clicar(pagina()->btnBalanca);   // switching off asks nothing
    EXPECT_FALSE(peso->isEnabled());
    EXPECT_FALSE(ligado(pagina()->btnBalanca));
}

// Linking mode: a reading split across two reads links the chip to the selected animal and marks its row.
TEST_F(Dispositivos, LinkingModeTiesTheChipToTheSelectedAnimal)
{
    abrir();
    ParPty pty;
    ligarLeitor(pty.porta(), true);
    EXPECT_TRUE(ligado(pagina()->btnRFID));
    EXPECT_TRUE(pagina()->btnRFIDAdicionarConsultar->isVisible());
    EXPECT_TRUE(ligado(pagina()->btnRFIDAdicionarConsultar));
    selecionar(l1);
    pty.enviar(kChipA.left(6).toLatin1());
    QTest::qWait(30);
    pty.enviar(kChipA.mid(6).toLatin1() + "\r\n");
    ASSERT_TRUE(waitUntil([&] { return !chipsAtivos().isEmpty(); }));
    EXPECT_EQ(chipsAtivos(), (QMap<QString, qint64>{{kChipA, numero(1)}}));
    EXPECT_EQ(c.rows("select rfid_lido_nro, rfid_vinculado, rfid_lido from coleta_animais where id = :i", {{"i", l1}})
                  .value(0),
              (QVariantList{kChipA, "S", "S"}));
    // The grid shows the row as the database now holds it.
    ASSERT_TRUE(janela->modulo()->LocalizarLinha(l1));
    EXPECT_EQ(janela->modulo()->QryAnimaisColetaGrid->value("RFID_VINCULADO").toString(), QString("S"));
    EXPECT_EQ(pagina()->edtRFID->text(), QString());

    // The same chip read on animal 2 moves there; two readings in one read are both taken.
    selecionar(l2);
    pty.enviar((kChipB + "\r\n" + kChipA + "\r\n").toLatin1());
    ASSERT_TRUE(waitUntil([&] { return chipsAtivos().value(kChipA) == numero(2); }));
    EXPECT_EQ(chipsAtivos(), (QMap<QString, qint64>{{kChipA, numero(2)}}));
    EXPECT_EQ(c.scalar("select count(*) from rfid_sisbov").toInt(), 3);
    // Both rows are read again: the chip shows on animal 2's row and no longer on animal 1's.
    const Dataset& g = *janela->modulo()->QryAnimaisColetaGrid;
    const auto chipNaGrade = [&](qint64 l) { return g.valueAt(g.find("ID", {l}), g.fieldByName("CHIP_ATIVO").index()); };
    EXPECT_EQ(chipNaGrade(l2), QVariant(kChipA));
    EXPECT_TRUE(chipNaGrade(l1).isNull()) << chipNaGrade(l1).toString().toStdString();
}

// Query mode: a chip with no active link says so and writes nothing; a reading that is not 15 digits is never
// looked up.
TEST_F(Dispositivos, QueryModeRefusesUnknownAndShortChips)
{
    abrir();
    ParPty pty;
    ligarLeitor(pty.porta());
    EXPECT_FALSE(ligado(pagina()->btnRFIDAdicionarConsultar));
    PromptScript p;
    p.answer(Prompt::Ok, "Não foi possível Localizar um Número Sisbov com o RFID lido.")
        .answer(Prompt::Ok, "O chip lido (98200012) não tem 15 dígitos");
    pty.enviar((kChipA + "\r\n98200012\r\n").toLatin1());
    EXPECT_TRUE(waitUntil([&] { return p.pending() == 0; }));
    QTest::qWait(50);
    EXPECT_EQ(p.shown().size(), 2u);
    EXPECT_EQ(p.shown().front().title, QString("Telva Informa:"));
    EXPECT_EQ(c.scalar("select count(*) from rfid_sisbov").toInt(), 0);
    EXPECT_EQ(janela->dispositivos->leiturasDescartadas(), 1);
}

// Query mode: the chip's animal is found and inserted with the weight the box shows.
TEST_F(Dispositivos, QueryModeInsertsTheChipsAnimalWithTheWeightShown)
{
    abrir();
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov, ativo) values (:r, :n, 'S')",
              {{"r", kChipA}, {"n", numero(3)}});
    ParPty balanca;
    ligarBalanca("BECKHAUSER", balanca.porta());
    balanca.enviar("0380;x;y;E\r\n");
    ASSERT_TRUE(waitUntil([&] { return pagina()->edtPeso->text() == "380"; }));
    ParPty leitor;
    ligarLeitor(leitor.porta());
    leitor.enviar((kChipA + "\r\n").toLatin1());
    const QString sql = "select peso from coleta_animais where id_coleta = :c and nro_sisbov = :n";
    ASSERT_TRUE(waitUntil([&] { return !c.rows(sql, {{"c", id}, {"n", numero(3)}}).isEmpty(); }));
    EXPECT_EQ(c.scalar(sql, {{"c", id}, {"n", numero(3)}}).toInt(), 380);
    EXPECT_EQ(pagina()->edtRFID->text(), QString());
}

// A reader that sends no line break, two tags read within its pause: two readings, each looked up (the first
// inserts its animal, the second has no link), not one reading of the first fifteen digits.
TEST_F(Dispositivos, TwoChipsBackToBackInOneReadingAreTwoReadings)
{
    abrir();
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov, ativo) values (:r, :n, 'S')",
              {{"r", kChipA}, {"n", numero(3)}});
    ParPty pty;
    ligarLeitor(pty.porta());
    PromptScript p;
    p.answer(Prompt::Ok, "Não foi possível Localizar um Número Sisbov com o RFID lido.");
    pty.enviar((kChipA + kChipB).toLatin1());
    EXPECT_TRUE(waitUntil([&] { return p.pending() == 0; }));
    EXPECT_EQ(c.scalar("select count(*) from coleta_animais where id_coleta = :c and nro_sisbov = :n",
                       {{"c", id}, {"n", numero(3)}})
                  .toInt(),
              1);
    EXPECT_EQ(janela->dispositivos->leiturasDescartadas(), 0);
}

// The mode button asks before switching, both ways.
TEST_F(Dispositivos, ModeSwitchAsksBothWays)
{
    abrir();
    ParPty pty;
    ligarLeitor(pty.porta());
    QPushButton* modo = pagina()->btnRFIDAdicionarConsultar;
    PromptScript p;
    p.answer(Prompt::Yes, "Mudar para modo de Cadastramento do RFID?")
        .answer(Prompt::No, "Mudar para modo de Consulta do RFID?")
        .answer(Prompt::Yes, "Mudar para modo de Consulta do RFID?");
    clicar(modo);
    EXPECT_TRUE(ligado(modo));
    clicar(modo);
    EXPECT_TRUE(ligado(modo));
    clicar(modo);
    EXPECT_FALSE(ligado(modo));
    p.expectAllUsed();
}

// A port that cannot be opened names the port and the reason. A device that goes away mid-collection says in
// Portuguese that it was disconnected and what to do (the system's own text only behind the details button);
// its button shows it off, and the window goes on.
TEST_F(Dispositivos, PortErrorsNameThePortAndSwitchOff)
{
    abrir();
    janela->dispositivos->comRFID.porta = "/dev/telva-nao-existe";
    {
        PromptScript p;
        p.answer(Prompt::Ok, "A Porta Selecionada: /dev/telva-nao-existe");
        clicar(pagina()->btnRFID);
        p.expectAllUsed();
        ASSERT_EQ(p.shown().size(), 1u);
        EXPECT_EQ(p.shown().front().text,
                  QString("A Porta Selecionada: /dev/telva-nao-existe\rNão pode ser aberta!\r\nMotivo: a porta não existe"));
        EXPECT_FALSE(p.shown().front().details.isEmpty());
        EXPECT_FALSE(ligado(pagina()->btnRFID));
    }
    ParPty pty;
    janela->dispositivos->comRFID.porta = pty.porta();
    clicar(pagina()->btnRFID);
    ASSERT_TRUE(ligado(pagina()->btnRFID));
    pty.enviar(kChipA.left(5).toLatin1());
    {
        PromptScript p;
        p.answer(Prompt::Ok, "O Bastão RFID foi desconectado da porta " + pty.porta());
        pty.parar();
        EXPECT_TRUE(waitUntil([&] { return p.pending() == 0; }));
        ASSERT_EQ(p.shown().size(), 1u);
        EXPECT_EQ(p.shown().front().text,
                  "O Bastão RFID foi desconectado da porta " + pty.porta() +
                      " (cabo solto ou bastão desligado).\r\nReconecte o bastão e escolha a porta novamente em "
                      "\"Dispositivos\", ou clique em \"RFID\" para abrir a mesma porta.");
        EXPECT_EQ(p.shown().front().kind, Prompt::Kind::Error);
    }
    EXPECT_FALSE(ligado(pagina()->btnRFID));
    EXPECT_FALSE(pagina()->btnRFIDAdicionarConsultar->isVisible());
    EXPECT_FALSE(janela->dispositivos->portaRFID()->aberto());

    // The scale goes away while manual weight is on and a BeckHauser weight waits: its button and the weight box
    // go off, the weight it showed goes with it, its frame in progress is forgotten.
    ParPty balanca;
    ligarBalanca("BECKHAUSER", balanca.porta());
    {
        PromptScript p;
        p.answer(Prompt::Yes, "Liberar Lançamento do Peso Manual?");
        clicar(pagina()->btnBalanca);
    }
    ASSERT_TRUE(ligado(pagina()->btnBalanca));
    balanca.enviar("0450;x;y;E\r\n04");
    ASSERT_TRUE(waitUntil([&] { return rotuloPeso()->text() == "450"; }));
    {
        PromptScript p;
        p.answer(Prompt::Ok, "A Balança foi desconectada da porta " + balanca.porta());
        balanca.parar();
        EXPECT_TRUE(waitUntil([&] { return p.pending() == 0; }));
        ASSERT_EQ(p.shown().size(), 1u);
        EXPECT_EQ(p.shown().front().text,
                  "A Balança foi desconectada da porta " + balanca.porta() +
                      " (cabo solto ou balança desligada).\r\nReconecte a balança e escolha a porta novamente em "
                      "\"Dispositivos\".\r\nAté lá, o peso pode ser lançado à mão pelo botão \"Balança\".");
    }
    EXPECT_FALSE(janela->dispositivos->portaBalanca()->aberto());
    EXPECT_TRUE(janela->dispositivos->BufferBalanca().isEmpty());
    EXPECT_EQ(ComponentesColeta::cor(pagina()->btnBalanca), ComponentesColeta::prata());
    EXPECT_FALSE(pagina()->edtPeso->isEnabled());
    EXPECT_EQ(pagina()->edtPeso->text(), QString());
    EXPECT_EQ(rotuloPeso()->text(), QString());
    EXPECT_FALSE(janela->entrada->pesoPendente().has_value());
    // F8 has nothing to store, and says nothing.
    {
        PromptScript nada;
        QTest::keyClick(janela.get(), Qt::Key_F8);
    }
    EXPECT_EQ(pesoDaLinha(l1) + pesoDaLinha(l2), 0);

    // Reconnected and chosen again in "Dispositivos": the scale is read again.
    ParPty outra;
    ligarBalanca("BECKHAUSER", outra.porta());
    selecionar(l2);
    outra.enviar("0460;x;y;E\r\n");
    ASSERT_TRUE(waitUntil([&] { return rotuloPeso()->text() == "460"; }));
    QTest::keyClick(janela.get(), Qt::Key_F8);
    EXPECT_EQ(pesoDaLinha(l2), 460);
    janela->dispositivos->portaBalanca()->fechar();   // before its cable goes

    // A scale port that cannot be opened shows the scale's button off too.
    {
        PromptScript p;
        p.answer(Prompt::Yes, "Liberar Lançamento do Peso Manual?");
        clicar(pagina()->btnBalanca);
        ASSERT_TRUE(ligado(pagina()->btnBalanca));
    }
    {
        PromptScript p;
        p.answer(Prompt::Yes, "Clique Sim para Ajustar uma Balança.")
            .answer(Prompt::Yes, "O Modelo da Balança é BeckHauser 3?")
            .answer(Prompt::Ok, "A Porta Selecionada: /dev/telva-nao-existe");
        FormScript forms;
        forms.then(naPorta("/dev/telva-nao-existe"));
        clicar(pagina()->btnUSB);
        p.expectAllUsed();
    }
    EXPECT_EQ(ComponentesColeta::cor(pagina()->btnBalanca), ComponentesColeta::prata());
    EXPECT_FALSE(pagina()->edtPeso->isEnabled());
    // The window still answers the user.
    PromptScript p;
    p.answer(Prompt::No, "Liberar Lançamento do Peso Manual?");
    clicar(pagina()->btnBalanca);
    p.expectAllUsed();
}

// The reader's switch closes an open port and opens a closed one; a new opening is always in query mode.
TEST_F(Dispositivos, ReaderSwitchClosesAndReopensInQueryMode)
{
    abrir();
    ParPty pty;
    ligarLeitor(pty.porta(), true);
    ASSERT_TRUE(ligado(pagina()->btnRFIDAdicionarConsultar));
    clicar(pagina()->btnRFID);
    EXPECT_FALSE(janela->dispositivos->portaRFID()->aberto());
    EXPECT_FALSE(ligado(pagina()->btnRFID));
    clicar(pagina()->btnRFID);
    EXPECT_TRUE(janela->dispositivos->portaRFID()->aberto());
    EXPECT_TRUE(ligado(pagina()->btnRFID));
    EXPECT_FALSE(ligado(pagina()->btnRFIDAdicionarConsultar));
}

// "CHIP MANUAL": asked first; a chip typed into the box then takes the reader's path.
TEST_F(Dispositivos, ManualChipTakesTheReadersPath)
{
    abrir();
    {
        PromptScript p;
        p.answer(Prompt::No, "Deseja realmente habilitar o CHIP MANUAL?");
        QTest::mouseDClick(pagina()->lblRFID, Qt::LeftButton);
        EXPECT_FALSE(pagina()->edtRFID->isEnabled());
    }
    PromptScript p;
    p.answer(Prompt::Yes, "Deseja realmente habilitar o CHIP MANUAL?")
        .answer(Prompt::Ok, "Não foi possível Localizar um Número Sisbov com o RFID lido.");
    QTest::mouseDClick(pagina()->lblRFID, Qt::LeftButton);
    ASSERT_TRUE(pagina()->edtRFID->isEnabled());
    digitar(pagina()->edtRFID, kChipA);
    QTest::keyClick(pagina()->edtRFID, Qt::Key_Return);
    p.expectAllUsed();
    EXPECT_EQ(pagina()->edtRFID->text(), QString());
}

// A settled weight that arrives while "Dados do Animal" waits (a scale that stores at once) is not handled inside
// that insertion: nothing is open or written while the operator looks, and the weight, the animal's own, is
// handled afterwards with the animal: on its row when "Selecionar" stored it; when "Cancelar" did not, on no row
// (the row still selected is another animal, whose weight it must not replace unseen), and the status line says
// so. The grid and the status panel show what the database holds.
class PesoDuranteDados : public Dispositivos, public ::testing::WithParamInterface<bool> {};

TEST_P(PesoDuranteDados, AWeightWhileTheAnimalsDataIsShownGoesWithThatAnimal)
{
    const bool selecionou = GetParam();
    abrir();
    mostrarDadosAntesDeInserir();
    ParPty pty;
    ligarBalanca("ACR 1500", pty.porta());
    selecionar(l1);
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_ColetaDadosAnimal*>(d);
        ASSERT_TRUE(f);
        pty.enviar(">>> +00345.0;E\r\n");
        EXPECT_TRUE(esperam(1));
        EXPECT_FALSE(c.inTransaction()) << "nothing may be open while the operator looks";
        EXPECT_EQ(pesoDaLinha(l1), 0);
        EXPECT_EQ(pesoNaGrade(l1), 0);
        EXPECT_EQ(janela->modulo()->QryStatusColeta->value("PESOKG_ACUMULADO").toInt(), 0);
        clicar(selecionou ? f->btnSelecionar : f->btnCancelar);
    });
    digitarNumeroSisbov(*janela, QString::number(numero(3)));
    EXPECT_EQ(forms.pending(), 0);
    EXPECT_EQ(pesoDaLinha(l1), 0) << "the animal selected before keeps its weight";
    EXPECT_EQ(pesoDaLinha(l2), 0);
    if (selecionou) {
        EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2), numero(3)}));
        EXPECT_EQ(c.scalar("select peso from coleta_animais where id_coleta = :i and nro_sisbov = :n",
                           {{"i", id}, {"n", numero(3)}})
                      .toInt(),
                  345);
        EXPECT_TRUE(janela->lblAvisos->isHidden());
    } else {
        EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2)})) << "the animal cancelled is not stored";
        EXPECT_EQ(c.scalar("select sum(peso) from coleta_animais where id_coleta = :i", {{"i", id}}).toInt(), 0);
        EXPECT_FALSE(janela->lblAvisos->isHidden());
        EXPECT_TRUE(janela->lblAvisos->text().contains("345 kg")) << janela->lblAvisos->text().toStdString();
    }
    mostraOQueEstaGravado();
}

INSTANTIATE_TEST_SUITE_P(Botoes, PesoDuranteDados, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "Selecionar" : "Cancelar"; });

// A chip read while the chooser of found animals waits leaves the chooser's animals alone: the animal the operator
// chooses is inserted, and then the chip's animal (query mode); the grid shows only rows that are stored.
TEST_F(Dispositivos, AChipReadWhileTheChooserWaitsIsHandledAfterTheAnimalChosen)
{
    abrir();
    animal(c, 4, [](Animal& a) { a.anca = "ANCA077A"; });
    animal(c, 5, [](Animal& a) { a.anca = "ANCA077B"; });
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov, ativo) values (:r, :n, 'S')",
              {{"r", kChipA}, {"n", numero(3)}});
    ParPty pty;
    ligarLeitor(pty.porta());
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* l = qobject_cast<Tfrm_Coleta_ListagemEncontrados*>(d);
        ASSERT_TRUE(l);
        pty.enviar((kChipA + "\r\n").toLatin1());
        EXPECT_TRUE(esperam(1));
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(l->Grid->dataset()->recordCount(), 2) << "the chooser still lists the animals found";
        EXPECT_EQ(janela->modulo()->QryAnimaisColetaGrid->recordCount(), 2);
        ASSERT_TRUE(l->Grid->dataset()->locate("NRO_ANCA", "ANCA077B"));
        clicar(l->btnSelecionar);
    });
    digitarNumeroSisbov(*janela, "anca077");
    EXPECT_EQ(forms.pending(), 0);
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2), numero(5), numero(3)}));
    mostraOQueEstaGravado();
}

// A stock number registered during its insertion: no transaction is open at any wait of the insertion (the
// registration question, the registration dialog, "Dados do Animal", a filter's question); the registration and
// the row are written together at its end. A weight and a chip that came meanwhile are handled after it in the
// order they came: the weight goes to the animal just inserted (the row now selected), then the chip's animal is
// inserted.
TEST_F(Dispositivos, NoWaitOfAnInsertionHoldsATransactionAndWhatCameFollowsInOrder)
{
    abrir();
    animal(c, 4, emEstoque);
    animal(c, 5);
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov, ativo) values (:r, :n, 'S')",
              {{"r", kChipA}, {"n", numero(5)}});
    irParaPagina(*janela, 1);
    escolher(janela->Page1Configuracoes->rgOrigem, "Indiferente");
    clicarCaixa(janela->Page1Configuracoes->rgSexo->caixa());
    escolher(janela->Page1Configuracoes->rgSexo, "Fêmeas");
    irParaPagina(*janela, 0);
    mostrarDadosAntesDeInserir();
    ASSERT_TRUE(ligado(pagina()->btnFiltros));
    ParPty balanca, leitor;
    ligarBalancaELeitor(balanca, leitor);

    QStringList esperas;   // each wait of the operator, marked when a transaction was open at it
    auto anotar = [&](const QString& o_que) { esperas << o_que + (c.inTransaction() ? " (transação aberta)" : ""); };
    Prompt::setHandler([&](Prompt::Request& r) {
        anotar(r.text.section(QLatin1Char('!'), 0, 0));
        if (r.text.contains("Este é um macho") && esperas.size() < 5) {
            leitor.enviar((kChipA + "\r\n").toLatin1());
            EXPECT_TRUE(esperam(2));
        }
        return r.buttons == Prompt::Ok ? Prompt::Ok : Prompt::Yes;
    });
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_ColetaCadastro*>(d);
        ASSERT_TRUE(f);
        anotar("Cadastro de Animal");
        balanca.enviar(">>> +00345.0;E\r\n");
        EXPECT_TRUE(esperam(1));
        preencherCadastro(f);
        clicar(f->btnSalvar);
    });
    forms.then([&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_ColetaDadosAnimal*>(d);
        ASSERT_TRUE(f);
        anotar("Dados do Animal");
        // The animal as the registration will leave it, though nothing is written yet.
        EXPECT_EQ(f->caixas.value("UTILIZADO")->text(), QString("USO"));
        EXPECT_EQ(f->caixas.value("SEXO")->text(), QString("Macho"));
        EXPECT_EQ(f->caixas.value("NOVENTENA")->text(), QString("BLOQUEADA"));
        EXPECT_EQ(c.scalar("select trim(utilizado) from animais where nro_sisbov = :n", {{"n", numero(4)}}).toString(),
                  QString("CERT"));
        clicar(f->btnSelecionar);
    });
    // The chip's animal, in its turn.
    forms.then([&](QDialog* d) {
        anotar("Dados do Animal");
        clicar(qobject_cast<Tfrm_ColetaDadosAnimal*>(d)->btnSelecionar);
    });
    digitarNumeroSisbov(*janela, QString::number(numero(4)));
    Prompt::setHandler({});
    EXPECT_EQ(forms.pending(), 0);
    const QString macho = "Este é um macho, deseja inserir mesmo assim? ";
    EXPECT_EQ(esperas, (QStringList{"O Número ainda consta no estoque como Disponível para Cadastro", "Cadastro de Animal",
                                    "Dados do Animal", macho, "Dados Salvos/Atualizados Com Sucesso", "Dados do Animal",
                                    macho}));
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2), numero(4), numero(5)}));
    EXPECT_EQ(c.rows("select trim(ca.cadastrado), ca.peso from coleta_animais ca where ca.id_coleta = :i and "
                     "ca.nro_sisbov in (:a, :b) order by ca.id",
                     {{"i", id}, {"a", numero(4)}, {"b", numero(5)}}),
              (QList<QVariantList>{{"S", 345}, {"N", 0}}));
    EXPECT_EQ(c.scalar("select trim(utilizado) from animais where nro_sisbov = :n", {{"n", numero(4)}}).toString(),
              QString("USO"));
    mostraOQueEstaGravado();
}
