#include "collection/DispositivosTeste.h"
#include "collection/entry/Tfrm_ColetaCadastro.h"
#include "collection/entry/CamposAnimalColeta.h"
#include "collection/search/PaginaImportacao.h"
#include "platform/ProgramFolder.h"
#include "widgets/FileDialogs.h"
#include "widgets/DBGrid.h"
#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <thread>

// The readings at the chute as the operator meets them, with the scale and the reader on pseudo-terminals: the
// order in which they are handled, the animal each goes with, the weights no animal has whatever way they come,
// the status line, and readings that fail. Every case compares the grid, the status and the database.

using namespace coleta;

namespace {

const QString kChipC = "982000000000003";

class OrdemLeituras : public Dispositivos {
protected:
    Gravador voz;

    void digitarPeso(const QString& kg)
    {
        QLineEdit* e = pagina()->edtPeso;
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, kg);
    }
};

// Readings a few milliseconds apart on two real lines: run alone (see tests/CMakeLists.txt).
class OrdemLeiturasSozinho : public OrdemLeituras {};

} // namespace

// Manual weighing: Enter in the grid puts the cursor in the weight box, and Enter there with the box empty stores
// nothing and leaves the cursor on its animal; a weight typed is stored and the cursor moves on.
TEST_F(OrdemLeituras, AnEmptyWeightBoxStoresNothing)
{
    abrir();
    pesoManual();
    selecionar(l1);
    digitarPeso("400");
    QTest::keyClick(pagina()->edtPeso, Qt::Key_Return);
    ASSERT_EQ(pesoDaLinha(l1), 400);
    EXPECT_EQ(janela->modulo()->QryAnimaisColetaGrid->value("ID").toLongLong(), l2) << "weighing row by row";

    selecionar(l1);
    DBGrid* grade = pagina()->GridAnimaisColeta;
    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_Return);
    ASSERT_TRUE(pagina()->edtPeso->hasFocus());
    ASSERT_TRUE(pagina()->edtPeso->text().isEmpty());
    QTest::keyClick(pagina()->edtPeso, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(pesoDaLinha(l1), 400);
    EXPECT_EQ(janela->modulo()->QryAnimaisColetaGrid->value("ID").toLongLong(), l1);
    EXPECT_EQ(janela->modulo()->QryStatusColeta->value("PESOKG_ACUMULADO").toInt(), 400);
    mostraOQueEstaGravado();
}

// 12,000 kg is no animal's weight whatever way it comes: typed with a number, or left in the weight box when a
// chip is read in query mode. The animal is not stored with it, the operator is told why, and nothing is written.
TEST_F(OrdemLeituras, AWeightNoAnimalHasIsRefusedOnEveryWay)
{
    abrir();
    chipDe(kChipA, 3);
    pesoManual();
    ParPty leitor;
    ligarLeitor(leitor.porta());
    const struct {
        const char* nome;
        std::function<void()> ler;
    } casos[] = {
        {"a number typed with the weight",
         [&] {
             QLineEdit* n = pagina()->edtNumeroSisbov;
             n->setFocus();
             QTest::keyClicks(n, QString::number(numero(3)));
             QTest::keyClick(n, Qt::Key_Return);   // on to the weight box
             digitarPeso("12000");
             QTest::keyClick(pagina()->edtPeso, Qt::Key_Return);
         }},
        {"a chip read with the weight in the box",
         [&] {
             digitarPeso("12000");
             leitor.enviar((kChipA + "\r\n").toLatin1());
         }},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        PromptScript p;
        p.answer(Prompt::Ok, "Peso de 12000 kg recusado: nenhum animal pesa mais de 9999 kg.");
        k.ler();
        ASSERT_TRUE(waitUntil([&] { return p.pending() == 0; }));
        p.expectAllUsed();
        EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2)}));
        EXPECT_EQ(c.scalar("select sum(peso) from coleta_animais where id_coleta = :i", {{"i", id}}).toInt(), 0);
        mostraOQueEstaGravado();
        pagina()->edtPeso->clear();
        pagina()->edtNumeroSisbov->clear();
    }
}

// The reader sends two chips in one chunk: a stock number (which asks whether to register it) and animal 3. A chip
// of animal 4 arriving while the question is open comes after animal 3, whose chip arrived before it.
TEST_F(OrdemLeituras, TheChipsOfOneChunkAreHandledBeforeALaterChip)
{
    abrir();
    animal(c, 4);
    animal(c, 5, emEstoque);
    chipDe(kChipA, 5);
    chipDe(kChipB, 3);
    chipDe(kChipC, 4);
    ParPty leitor;
    ligarLeitor(leitor.porta());
    Prompt::setHandler([&](Prompt::Request& r) {
        EXPECT_TRUE(r.text.contains("Deseja cadastrar agora?")) << r.text.toStdString();
        leitor.enviar((kChipC + "\r\n").toLatin1());
        EXPECT_TRUE(esperam(2));
        return Prompt::No;
    });
    leitor.enviar((kChipA + "\r\n" + kChipB + "\r\n").toLatin1());
    ASSERT_TRUE(waitUntil([&] { return numerosNaColeta().size() == 4; })) << numerosNaColeta().size();
    Prompt::setHandler({});
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2), numero(3), numero(4)}));
    mostraOQueEstaGravado();
}

// Two ACR 1500 frames and then a chip, a moment apart: the weights are the animal selected when they came (the
// animal on the scale), and the animal of the chip is stored after them without a weight. Run several times over
// real lines. The order is the one the lines' threads stamp, so the chip is sent once the scale's thread has read
// each frame, with the window handed nothing meanwhile: both wait for the window together, and on a machine
// starved of processor time a thread that wakes late cannot stamp the chip first.
TEST_F(OrdemLeiturasSozinho, FramesAndAChipAMomentApartKeepTheirOrder)
{
    abrir();
    constexpr int kVoltas = 8;
    for (int i = 0; i < kVoltas; ++i) {
        animal(c, 10 + i);
        chipDe(QStringLiteral("98200000000%1").arg(1000 + i), 10 + i);
    }
    ParPty balanca, leitor;
    ligarBalancaELeitor(balanca, leitor);
    for (int i = 0; i < kVoltas; ++i) {
        SCOPED_TRACE(i);
        selecionar(l1);
        const int kg = 300 + i;
        for (int quadro : {kg - 100, kg}) {
            const qint64 antes = aposUltimaChegada(*janela->dispositivos->portaBalanca());
            balanca.enviar(QStringLiteral(">>> +00%1.0;E\r\n").arg(quadro).toLatin1());
            ASSERT_TRUE(lidoPelaLinha(*janela->dispositivos->portaBalanca(), antes));
        }
        aposUltimaChegada(*janela->dispositivos->portaBalanca());   // the chip is stamped after the frames
        leitor.enviar((QStringLiteral("98200000000%1").arg(1000 + i) + "\r\n").toLatin1());
        ASSERT_TRUE(waitUntil([&] { return linhaDe(10 + i) > 0 && janela->fila->pendentes() == 0 && !janela->fila->ocupada(); }));
        QApplication::processEvents();
        EXPECT_EQ(pesoDaLinha(l1), kg);
        EXPECT_EQ(pesoDe(10 + i), 0);
    }
    mostraOQueEstaGravado();
}

namespace {

// A serial line whose thread reads bytes at one moment and hands them to the window at another, as a busy
// machine may: `ler` is the thread reading them, `entregar` the window getting them.
class LinhaLenta : public SerialLink {
public:
    using SerialLink::SerialLink;
    bool abrir(const ConfiguracaoPorta& cfg, QString&) override
    {
        m_porta = cfg.porta;
        m_aberta = true;
        return true;
    }
    void fechar() override { m_aberta = false; }
    bool aberto() const override { return m_aberta; }
    QString porta() const override { return m_porta; }
    bool escrever(const QByteArray&) override { return m_aberta; }
    qint64 ultimaChegada() const override { return m_lida; }
    void ler(const QByteArray& bytes)
    {
        m_lida = agoraMs();
        m_bytes = bytes;
    }
    void entregar() { Q_EMIT recebidos(m_bytes, m_lida); }

private:
    QString m_porta;
    bool m_aberta = false;
    qint64 m_lida = -1;
    QByteArray m_bytes;
};

} // namespace

// The scale's thread read two frames just before the reader's thread read a chip, but the window gets the chip
// first: the chip waits for the frames read before it, so the weights go to the animal on the scale (the row
// selected) and the chip's animal is stored after them without a weight.
TEST_F(OrdemLeituras, AChipTheWindowGetsFirstWaitsForTheFramesReadBeforeIt)
{
    QList<LinhaLenta*> linhas;
    SerialLink::definirFabrica([&](QObject* pai) {
        auto l = std::make_unique<LinhaLenta>(pai);
        linhas << l.get();
        return std::unique_ptr<SerialLink>(std::move(l));
    });
    struct Restaura {
        ~Restaura() { SerialLink::definirFabrica({}); }
    } restaura;
    abrir();
    chipDe(kChipA, 3);
    ligarBalanca("ACR 1500", "balanca");
    ligarLeitor("leitor");
    ASSERT_EQ(linhas.size(), 2);
    LinhaLenta* balanca = linhas.at(0);
    LinhaLenta* leitor = linhas.at(1);
    selecionar(l1);
    balanca->ler(">>> +00300.0;E\r\n>>> +00310.0;E\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    leitor->ler((kChipA + "\r\n").toLatin1());
    QTimer::singleShot(5, balanca, [balanca] { balanca->entregar(); });
    leitor->entregar();
    ASSERT_TRUE(waitUntil([&] { return linhaDe(3) > 0 && pesoDaLinha(l1) > 0 && janela->fila->pendentes() == 0; }));
    EXPECT_EQ(pesoDaLinha(l1), 310);
    EXPECT_EQ(pesoDe(3), 0);
    mostraOQueEstaGravado();
}

// Animal 3's chip and then 377 kg with no dialog open: the weight is animal 3's, read after its chip (with a
// dialog open, the same holds: LeiturasNaEspera).
TEST_F(OrdemLeituras, AWeightAfterAChipGoesToThatChipsAnimal)
{
    abrir();
    chipDe(kChipA, 3);
    ParPty balanca, leitor;
    ligarBalancaELeitor(balanca, leitor);
    selecionar(l1);
    leitor.enviar((kChipA + "\r\n").toLatin1());
    ASSERT_TRUE(waitUntil([&] { return linhaDe(3) > 0; }));
    balanca.enviar(">>> +00377.0;E\r\n");
    ASSERT_TRUE(waitUntil([&] { return pesoDe(3) == 377; })) << pesoDe(3);
    EXPECT_EQ(pesoDaLinha(l1), 0);
    EXPECT_TRUE(janela->lblAvisos->isHidden()) << janela->lblAvisos->text().toStdString();
    mostraOQueEstaGravado();
}

// A reader that ends its chip with no line break (the chip is whole once the reader falls silent), and the scale
// sending a settled weight 80 or 200 ms after the chip's bytes, before the reader's pause is over: the weight is the
// chip's animal's, read before it, and the animal selected keeps none. Over real lines, so it runs alone.
TEST_F(OrdemLeiturasSozinho, AWeightAfterAChipStillBeingReadGoesToThatChipsAnimal)
{
    abrir();
    animal(c, 4);
    chipDe(kChipA, 3);
    chipDe(kChipB, 4);
    ParPty balanca, leitor;
    ligarBalancaELeitor(balanca, leitor);
    const struct {
        int ms;
        QString chip;
        int animal;
        int kg;
    } casos[] = {{80, kChipA, 3, 377}, {200, kChipB, 4, 388}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.ms);
        selecionar(l1);
        leitor.enviar(k.chip.toLatin1());
        std::this_thread::sleep_for(std::chrono::milliseconds(k.ms));
        balanca.enviar(QStringLiteral(">>> +00%1.0;E\r\n").arg(k.kg).toLatin1());
        ASSERT_TRUE(waitUntil([&] {
            return pesoDe(k.animal) == k.kg && janela->fila->pendentes() == 0 && !janela->fila->ocupada();
        }, 5000)) << "the chip's animal: " << pesoDe(k.animal) << " kg, the one selected: " << pesoDaLinha(l1) << " kg";
        EXPECT_EQ(pesoDaLinha(l1), 0);
    }
    mostraOQueEstaGravado();
}

// A reader that leaves a byte after the end of a chip (a prompt or a NUL after its line end, a check byte after its
// end-of-text byte), then the scale's settled weight 80 ms later and the next chip 120 ms after that, all within
// the reader's pause: the byte is no reading, so the weight is the first chip's animal's, never the next chip's, as
// it is when nothing follows the line end, and the operator hears of no broken chip. Each sending waits until its
// line's thread has read the one before, so the lines' order is the one sent however starved the machine; over
// real lines, so it runs alone.
TEST_F(OrdemLeiturasSozinho, AByteTheReaderLeavesAfterAChipHoldsNoWeightForTheNextChip)
{
    abrir();
    const auto chip = [](int animal) { return QStringLiteral("98200000000%1").arg(1000 + animal).toLatin1(); };
    // A framed chip (its line break, if any, inside the frame) and its check byte: the exclusive or of its digits,
    // a digit for the animals chosen ('5' and '4' for 16 and 17, '0' and '1' for 20 and 21).
    const auto quadro = [&](const QByteArray& fim) -> std::function<QByteArray(int)> {
        return [&, fim](int animal) {
            char x = 0;
            for (char d : chip(animal))
                x = char(x ^ d);
            return "\x02" + chip(animal) + fim + QByteArray(1, x);
        };
    };
    const auto linha = [&](const QByteArray& resto) -> std::function<QByteArray(int)> {
        return [&, resto](int animal) { return chip(animal) + "\r\n" + resto; };
    };
    const struct {
        const char* nome;
        std::function<QByteArray(int)> bytes;
        int primeiro;   // the first chip's animal; the next chip is the next animal's
    } casos[] = {{"nothing after the line end", linha(""), 10},
                 {"a prompt", linha(">"), 12},
                 {"a NUL", linha(QByteArray(1, '\0')), 14},
                 {"a digit check byte after the end of text", quadro("\x03"), 16},
                 {"a digit check byte after a frame with its line break inside", quadro("\r\n\x03"), 20}};
    const int kCasos = int(std::size(casos));
    for (const auto& k : casos)
        for (int a : {k.primeiro, k.primeiro + 1}) {
            animal(c, a);
            chipDe(QString(chip(a)), a);
        }
    ParPty balanca, leitor;
    ligarBalancaELeitor(balanca, leitor);
    const SerialLink& linhaBalanca = *janela->dispositivos->portaBalanca();
    const SerialLink& linhaLeitor = *janela->dispositivos->portaRFID();
    PromptScript nenhuma;   // no broken chip is told: any message fails the test
    for (int i = 0; i < kCasos; ++i) {
        const auto& k = casos[i];
        SCOPED_TRACE(k.nome);
        const int primeiro = k.primeiro, seguinte = primeiro + 1;
        const int kg = 377 + i;
        selecionar(l1);
        qint64 antes = aposUltimaChegada(linhaLeitor);
        leitor.enviar(k.bytes(primeiro));
        ASSERT_TRUE(lidoPelaLinha(linhaLeitor, antes));
        QTest::qWait(80);
        antes = aposUltimaChegada(linhaBalanca);
        balanca.enviar(QStringLiteral(">>> +00%1.0;E\r\n").arg(kg).toLatin1());
        ASSERT_TRUE(lidoPelaLinha(linhaBalanca, antes));
        QTest::qWait(120);
        antes = aposUltimaChegada(linhaLeitor);
        leitor.enviar(k.bytes(seguinte));
        ASSERT_TRUE(lidoPelaLinha(linhaLeitor, antes));
        ASSERT_TRUE(waitUntil([&] {
            return linhaDe(seguinte) > 0 && janela->fila->pendentes() == 0 && !janela->fila->ocupada();
        })) << "the next chip's animal was not stored";
        QApplication::processEvents();
        // The pause after the last bytes, in which a trailing byte taken for a reading would be told as broken.
        QTest::qWait(DispositivosColeta::kSilencioRFIDMs + 200);
        EXPECT_EQ(pesoDe(primeiro), kg);
        EXPECT_EQ(pesoDe(seguinte), 0);
        EXPECT_EQ(pesoDaLinha(l1), 0);
    }
    mostraOQueEstaGravado();
}

// "Dispositivos" for the scale with the port dialog cancelled changes nothing: the model stays, and so do the
// weight waiting for F8 and the port it is read from.
TEST_F(OrdemLeituras, ACancelledScaleSetupChangesNothing)
{
    abrir();
    selecionar(l1);
    ParPty balanca;
    ligarBalanca("KM3", balanca.porta());
    balanca.enviar("0412.5kg\r\n");
    ASSERT_TRUE(waitUntil([&] { return rotuloPeso()->text() == "412"; }));
    {
        PromptScript p;
        p.answer(Prompt::Yes, "Clique Sim para Ajustar uma Balança.")
            .answer(Prompt::Yes, "O Modelo da Balança é BeckHauser 3?");
        FormScript forms;
        forms.then([](QDialog* d) { d->reject(); });
        clicar(pagina()->btnUSB);
        p.expectAllUsed();
    }
    EXPECT_EQ(janela->dispositivos->ModeloBalanca, QString("KM3"));
    EXPECT_EQ(rotuloPeso()->text(), QString("412"));
    balanca.enviar("0420.0kg\r\n");
    ASSERT_TRUE(waitUntil([&] { return rotuloPeso()->text() == "420"; })) << "still read as a KM3";
    QTest::keyClick(janela.get(), Qt::Key_F8);
    EXPECT_EQ(pesoDaLinha(l1), 420);
    mostraOQueEstaGravado();
}

// The status line keeps each reading's outcome until the next reading's: the refusal of an impossible weight is
// not hidden by the sound system's notice (no sound files), and the notice of a weight stored nowhere goes when
// the next weight is stored.
TEST_F(OrdemLeituras, EachReadingsOutcomeStaysUntilTheNextOnes)
{
    // A computer whose sound folder holds no file.
    class Silencioso : public TocadorSom {
    public:
        bool haSaida() const override { return true; }
        void tocar(const QString&, int vez) override { Q_EMIT falhou(vez); }
        void parar() override {}
    };
    QTemporaryDir semSons;
    SpeakerArquivos falaSemArquivos(semSons.path(), nullptr, new Silencioso);
    Speaker::instalar(&falaSemArquivos);
    abrir();
    ParPty balanca;
    ligarBalanca("ACR 1500", balanca.porta());
    selecionar(l1);
    balanca.enviar(">>> +41409.0;E\r\n");
    ASSERT_TRUE(waitUntil([&] { return avisou("recusada"); })) << janela->lblAvisos->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return avisou("Nenhum arquivo"); })) << janela->lblAvisos->text().toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(avisou("41409 kg")) << "the sound's notice does not hide the refusal: "
                                    << janela->lblAvisos->text().toStdString();
    EXPECT_EQ(pesoDaLinha(l1), 0);

    balanca.enviar(">>> +00380.0;E\r\n");
    ASSERT_TRUE(waitUntil([&] { return pesoDaLinha(l1) == 380; }));
    EXPECT_FALSE(avisou("41409")) << janela->lblAvisos->text().toStdString();
    Speaker::instalar(&voz);
    mostraOQueEstaGravado();
}

// A reading whose handling fails with an error (the database gone during the lookup) is told on the status line
// with the alert sound, naming what was read, whether or not "MostrarErros.txt" exists; nothing is written.
TEST_F(OrdemLeituras, AReadingThatFailsIsToldAtTheChute)
{
    abrir();
    ASSERT_FALSE(QFileInfo::exists(ProgramFolder::file("MostrarErros.txt")));
    PromptScript nenhuma;   // no box: the chute goes on
    janela->modulo()->Conexao->close();
    digitarNumeroSisbov(*janela, QString::number(numero(3)));
    EXPECT_TRUE(avisou(QString::number(numero(3)))) << janela->lblAvisos->text().toStdString();
    EXPECT_TRUE(avisou("Leia o animal novamente")) << janela->lblAvisos->text().toStdString();
    EXPECT_TRUE(voz.falados.contains("ErroLeitura")) << voz.falados.join(",").toStdString();
    janela->modulo()->Conexao->open();
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(1), numero(2)}));
}

// The export of the list's result shows its progress through the event loop: a chip read meanwhile waits for the
// export to end, as it does for every other operation of the window.
TEST_F(OrdemLeituras, AChipReadDuringTheListsExportWaitsForIt)
{
    abrir();
    chipDe(kChipA, 3);
    PaginaImportacao* p = janela->Page9Importacao;
    p->MemTableLista->appendRecord({numero(3), QString(), QString(), QStringLiteral("Animal Ok"), 0, QStringLiteral("Pronto")});
    QTemporaryDir pasta;
    bool chegou = false;
    FileDialogs::setHandler([&](const FileDialogs::Request&) {
        // Arrives once the file is chosen, while the sheet is written.
        QTimer::singleShot(0, janela.get(), [&] {
            FilaLeituras::Leitura l;
            l.tipo = FilaLeituras::Leitura::Tipo::Chip;
            l.texto = kChipA;
            janela->fila->receber(l);
            chegou = true;
        });
        return QStringList{pasta.filePath("lista.xlsx")};
    });
    Prompt::setHandler([&](Prompt::Request& r) {
        EXPECT_EQ(r.text, QString("Arquivo Exportado com Sucesso!"));
        EXPECT_EQ(linhaDe(3), 0) << "the chip was handled inside the export";
        return Prompt::Ok;
    });
    irParaPagina(*janela, janela->Pages->indexOf(p));
    clicar(p->btnExcelResultadoLista);
    Prompt::setHandler({});
    FileDialogs::setHandler({});
    ASSERT_TRUE(chegou);
    ASSERT_TRUE(waitUntil([&] { return linhaDe(3) > 0; }));
    mostraOQueEstaGravado();
}
