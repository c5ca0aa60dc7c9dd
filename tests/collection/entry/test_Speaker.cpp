#include "collection/ColetaEntradaTeste.h"
#include "collection/pages/PaginaConfiguracoes.h"
#include "collection/entry/Speaker.h"
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace coleta;

namespace {

// A mono 16-bit PCM .wav of silence lasting `ms` at 8 kHz; `tamanhoDados` overrides the data size the header
// declares.
void gravarWav(const QString& caminho, int ms, std::optional<quint32> tamanhoDados = {})
{
    const quint32 taxa = 8000, bytesPorSegundo = taxa * 2;
    const quint32 dados = bytesPorSegundo * quint32(ms) / 1000;
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QDataStream s(&f);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + dados);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << taxa << bytesPorSegundo << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << tamanhoDados.value_or(dados);
    f.write(QByteArray(int(dados), '\0'));
}

// A player whose behaviour the test chooses.
class TocadorTeste : public TocadorSom {
public:
    enum class Modo { Toca, Falha, NuncaComeca, NuncaTermina };
    Modo modo = Modo::Toca;
    bool saida = true;
    QStringList tocados;   // the words asked for, in order
    int parados = 0;

    bool haSaida() const override { return saida; }
    void tocar(const QString& arquivo, int vez) override
    {
        tocados << QFileInfo(arquivo).completeBaseName();
        switch (modo) {
        case Modo::Toca:
            Q_EMIT comecou(vez);
            QTimer::singleShot(5, this, [this, vez] { Q_EMIT terminou(vez); });
            break;
        case Modo::Falha: Q_EMIT falhou(vez); break;
        case Modo::NuncaComeca: break;
        case Modo::NuncaTermina: Q_EMIT comecou(vez); break;
        }
    }
    void parar() override { ++parados; }
};

// A sound folder with the words "OK", "1" and "2", each 300 ms long, and a speaker over it with a test player.
class Voz : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    TocadorTeste* tocador = new TocadorTeste;
    std::unique_ptr<SpeakerArquivos> voz;
    QStringList avisos;

    void SetUp() override
    {
        for (const char* w : {"OK", "1", "2"})
            gravarWav(pasta.filePath(QString(w) + ".wav"), 300);
        voz = std::make_unique<SpeakerArquivos>(pasta.path(), nullptr, tocador);
        QObject::connect(voz.get(), &SpeakerArquivos::aviso, [this](const QString& t) { avisos << t; });
    }
    // The queue empties; the time is a safety net only, as a loaded machine may take many times the words' own.
    bool esvazia() { return waitUntil([&] { return voz->pendentes() == 0; }); }
};

} // namespace

// A word that plays, or whose file cannot be played, makes way for the next; nothing is told.
TEST_F(Voz, WordsPlayInTurnAndABrokenFileIsSkipped)
{
    for (auto modo : {TocadorTeste::Modo::Toca, TocadorTeste::Modo::Falha}) {
        tocador->modo = modo;
        tocador->tocados.clear();
        voz->falar("OK|1|2");
        EXPECT_TRUE(esvazia());
        EXPECT_EQ(tocador->tocados, (QStringList{"OK", "1", "2"}));
    }
    EXPECT_TRUE(avisos.isEmpty());
}

// An output that never starts a word: the word is given up after a short time; at the second in a row the words
// waiting are dropped and the operator told, once; a later alert is tried again, and said when the output plays.
TEST_F(Voz, WordsThatNeverStartAreGivenUpAndTheGapToldOnce)
{
    tocador->modo = TocadorTeste::Modo::NuncaComeca;
    QElapsedTimer t;
    t.start();
    voz->falar("OK|1|2");
    ASSERT_TRUE(esvazia());
    EXPECT_GE(t.elapsed(), 2 * SpeakerArquivos::kInicioMs - 100);
    EXPECT_EQ(tocador->tocados, (QStringList{"OK", "1"}));
    EXPECT_EQ(tocador->parados, 2);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().startsWith("A saída de áudio não está tocando os alertas sonoros"))
        << avisos.first().toStdString();

    // While the output stays silent, a later alert costs one word's wait: the rest is dropped at once.
    voz->falar("2|OK");
    EXPECT_TRUE(esvazia());
    EXPECT_EQ(tocador->tocados.mid(2), QStringList{"2"}) << "the rest is dropped without being tried";
    EXPECT_EQ(avisos.size(), 1);
    // The output plays again: every word is said.
    tocador->modo = TocadorTeste::Modo::Toca;
    voz->falar("OK|1|2");
    EXPECT_TRUE(esvazia());
    EXPECT_EQ(tocador->tocados.mid(3), (QStringList{"OK", "1", "2"}));
    EXPECT_EQ(avisos.size(), 1);
    tocador->modo = TocadorTeste::Modo::NuncaComeca;

    // Words keep coming faster than they are given up: the queue stays bounded.
    for (int i = 0; i < 100; ++i)
        voz->falar("1");
    EXPECT_LE(voz->pendentes(), SpeakerArquivos::kMaxFila);
}

// A word that started but never ends is cut soon after its file's length, not held for ever.
TEST_F(Voz, AWordThatNeverEndsIsCutAfterItsLength)
{
    tocador->modo = TocadorTeste::Modo::NuncaTermina;
    QElapsedTimer t;
    t.start();
    voz->falar("OK");
    ASSERT_TRUE(esvazia());
    EXPECT_GE(t.elapsed(), 300 + SpeakerArquivos::kFolgaMs - 100);
    // Cut after its length, well before the longest a word may take, however loaded the machine.
    EXPECT_LT(t.elapsed(), SpeakerArquivos::kMaxPalavraMs - 1000);
    EXPECT_EQ(tocador->parados, 1);
    EXPECT_TRUE(avisos.isEmpty()) << "one word cut is no broken output";
}

// No audio output at all: nothing is queued, and the operator is told once.
TEST_F(Voz, NoAudioOutputIsToldOnceAndNothingWaits)
{
    tocador->saida = false;
    for (int i = 0; i < 3; ++i)
        voz->falar("OK|1");
    EXPECT_EQ(voz->pendentes(), 0);
    EXPECT_TRUE(tocador->tocados.isEmpty());
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().startsWith("Este computador não tem saída de áudio")) << avisos.first().toStdString();
}

// The system's own player never holds the queue, whether this machine has an audio output or not.
TEST(Speaker, TheSystemsPlayerNeverHoldsTheQueue)
{
    QTemporaryDir pasta;
    gravarWav(pasta.filePath("ok.wav"), 300);
    SpeakerArquivos voz(pasta.path());
    voz.falar("OK|OK");
    EXPECT_TRUE(waitUntil([&] { return voz.pendentes() == 0; }, 2 * (300 + SpeakerArquivos::kFolgaMs) + 1000))
        << voz.pendentes() << " words still waiting";
}

TEST(Speaker, LengthOfAWavFromItsHeader)
{
    QTemporaryDir pasta;
    const auto caminho = [&](const char* nome) { return pasta.filePath(nome); };
    gravarWav(caminho("curto.wav"), 300);
    gravarWav(caminho("um_segundo.wav"), 1000);
    gravarWav(caminho("sem_tamanho.wav"), 500, 0xFFFFFFFFu);
    gravarWav(caminho("longo_demais.wav"), 100, 0x7FFFFFFFu);
    {
        QFile f(caminho("texto.wav"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto não é som");
    }
    {
        QFile inteiro(caminho("curto.wav"));
        ASSERT_TRUE(inteiro.open(QIODevice::ReadOnly));
        QFile f(caminho("cortado.wav"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inteiro.read(30));   // cut inside "fmt "
    }
    const struct {
        const char* arquivo;
        int ms;
    } casos[] = {
        {"curto.wav", 300},      {"um_segundo.wav", 1000}, {"sem_tamanho.wav", 500},
        {"longo_demais.wav", 100}, {"texto.wav", -1},       {"cortado.wav", -1},
        {"nao_existe.wav", -1},
    };
    for (const auto& c : casos)
        EXPECT_EQ(SpeakerArquivos::duracaoWavMs(caminho(c.arquivo)), c.ms) << c.arquivo;
}

// At the chute: a number not found is spoken ("NaoLocalizado") on a computer without audio output; the window
// says so on its status line, once, and never in a box that would stop the reading.
TEST(Speaker, NoAudioOutputIsToldOnTheWindowsStatusLine)
{
    Fixture f;
    QTemporaryDir pasta;
    gravarWav(pasta.filePath("NaoLocalizado.wav"), 300);
    auto* tocador = new TocadorTeste;
    tocador->saida = false;
    SpeakerArquivos voz(pasta.path(), nullptr, tocador);
    Speaker::instalar(&voz);
    f.dm();
    Tfrm_ColetaCompleta w;
    w.show();
    iniciarPelaJanela(w);
    irParaPagina(w, 1);
    marcar(w.Page1Configuracoes->grpAlertasSonoros->caixa(), true);
    marcar(w.Page1Configuracoes->chkNaoEncontrado, true);
    irParaPagina(w, 0);
    EXPECT_TRUE(w.lblAvisos->isHidden());
    for (int i = 0; i < 2; ++i) {
        PromptScript prompts;   // the only box is the one the number not found gives
        prompts.answer(Prompt::Ok, "Este Número não foi encontrado na Base!");
        digitarNumeroSisbov(w, QString::number(numero(50)));
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown().size(), 1u);
        EXPECT_TRUE(w.lblAvisos->isVisible());
        EXPECT_TRUE(w.lblAvisos->text().startsWith("Este computador não tem saída de áudio"))
            << w.lblAvisos->text().toStdString();
    }
    Speaker::instalar(nullptr);
}
