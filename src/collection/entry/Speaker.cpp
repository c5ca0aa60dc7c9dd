/*
 * Chooses the speaker in use, splits a text into words, and plays each word's .wav file through a
 * TocadorSom, one at a time. In SpeakerArquivos the head of m_fila is the word playing.
 * tocarProxima gives each attempt a new number (m_vez) and arms the single-shot timer m_vigia. The
 * player's signals come back queued: comecou re-arms the timer from the file's length, and acabou
 * moves to the next word; a signal carrying an older number is ignored. When the timer fires
 * first, vigiar gives the word up, and two give-ups in a row empty the queue. Each avisar flag
 * lets its warning out once.
 */
#include "Speaker.h"
#include "platform/ProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace {

// Set by instalar and not owned; while null, atual() returns the program's speaker.
Speaker* g_instalado = nullptr;

QString semAcentos(const QString& s)
{
    // Decomposition splits an accented letter into its base letter and a combining mark, and
    // removing \p{Mn} drops the marks, so "ção" becomes "cao".
    QString d = s.normalized(QString::NormalizationForm_D);
    d.remove(QRegularExpression(QStringLiteral("\\p{Mn}")));
    return d;
}

} // namespace

Speaker& Speaker::atual()
{
    if (g_instalado)
        return *g_instalado;
    return SpeakerArquivos::doPrograma();
}

SpeakerArquivos& SpeakerArquivos::doPrograma()
{
    // One for the program's life: what it has told the operator stays told for the session.
    static SpeakerArquivos* programa = new SpeakerArquivos(ProgramFolder::workingFolder(QStringLiteral("Sons")));
    return *programa;
}

void Speaker::instalar(Speaker* s) { g_instalado = s; }

QStringList Speaker::palavras(const QString& texto)
{
    static const QRegularExpression separadores(QStringLiteral("[ ,;|]"));
    QStringList l;
    for (const QString& p : semAcentos(texto.trimmed()).split(separadores, Qt::SkipEmptyParts)) {
        const QString w = p.trimmed().toLower();
        if (!w.isEmpty())
            l << w;
    }
    return l;
}

// ------------------------------------------------------------------------------------ the program's player

namespace {

// m_vez is -1 whenever no word is owed a signal. m_soando records that playing really began, so a
// playingChanged to false before any sound is not taken as the word's end.
class TocadorEfeito : public TocadorSom {
public:
    explicit TocadorEfeito(QObject* pai) : TocadorSom(pai), m_efeito(new QSoundEffect(this))
    {
        connect(m_efeito, &QSoundEffect::playingChanged, this, [this] {
            if (m_vez < 0)
                return;
            if (m_efeito->isPlaying()) {
                m_soando = true;
                Q_EMIT comecou(m_vez);
            } else if (m_soando) {
                // exchange hands over the number and resets it to -1 in one step, so a word's end
                // or failure is reported only once.
                Q_EMIT terminou(std::exchange(m_vez, -1));
            }
        });
        connect(m_efeito, &QSoundEffect::statusChanged, this, [this] {
            if (m_vez < 0)
                return;
            // A source loads asynchronously: this handler plays it once it becomes Ready, or
            // reports an Error, for the word tocar left waiting.
            if (m_efeito->status() == QSoundEffect::Error)
                Q_EMIT falhou(std::exchange(m_vez, -1));
            else if (m_efeito->status() == QSoundEffect::Ready && !m_efeito->isPlaying())
                m_efeito->play();
        });
    }

    bool haSaida() const override { return !QMediaDevices::audioOutputs().isEmpty(); }

    void tocar(const QString& arquivo, int vez) override
    {
        m_vez = vez;
        m_soando = false;
        const QUrl url = QUrl::fromLocalFile(arquivo);
        if (m_efeito->source() != url)
            m_efeito->setSource(url);   // Ready (now or later) starts it
        // The same file again keeps its Ready status, so it plays at once with no reload.
        if (m_efeito->status() == QSoundEffect::Ready)
            m_efeito->play();
        else if (m_efeito->status() == QSoundEffect::Error)
            Q_EMIT falhou(std::exchange(m_vez, -1));
    }

    void parar() override
    {
        m_vez = -1;
        m_efeito->stop();
    }

private:
    QSoundEffect* m_efeito;
    int m_vez = -1;
    bool m_soando = false;
};

// Little-endian integers of a header.
quint32 le32(const char* p)
{
    // Each byte is cast through uchar first, so a byte above 127 is not sign-extended into the
    // higher bits.
    return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8 | quint32(uchar(p[2])) << 16 | quint32(uchar(p[3])) << 24;
}

} // namespace

TocadorSom* TocadorSom::criar(QObject* pai) { return new TocadorEfeito(pai); }

// The byte rate sits 8 bytes into the "fmt " body, at i + 16. Worked example: a byte rate of 88200
// and a "data" size of 44100 give 44100 * 1000 / 88200 = 500 ms, capped at kMaxPalavraMs.
int SpeakerArquivos::duracaoWavMs(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // "RIFF" size "WAVE", then chunks: the byte rate is in "fmt ", the sound in "data". Only the start of the
    // file is read: the two chunks come first in any file a recorder writes.
    const QByteArray h = f.read(4096);
    if (h.size() < 12 || !h.startsWith("RIFF") || h.mid(8, 4) != "WAVE")
        return -1;
    quint32 taxa = 0;
    for (qsizetype i = 12; i + 8 <= h.size();) {
        const QByteArray id = h.mid(i, 4);
        const quint32 tamanho = le32(h.constData() + i + 4);
        // i + 20 is checked so the four bytes at i + 16 lie inside the buffer read.
        if (id == "fmt " && i + 20 <= h.size()) {
            taxa = le32(h.constData() + i + 16);
        } else if (id == "data") {
            if (taxa == 0)
                return -1;
            // A recorder that could not go back to write the size leaves it open: the rest of the file.
            const qint64 dados = std::min<qint64>(tamanho, f.size() - (i + 8));
            return int(std::min<qint64>(dados * 1000 / taxa, kMaxPalavraMs));
        }
        // Chunks are padded to an even length, so an odd size skips one more byte.
        i += 8 + qsizetype(tamanho) + (tamanho & 1);
        // A chunk larger than the buffer puts the next header beyond the 4096 bytes read, so the
        // search stops there.
        if (tamanho > quint32(h.size()))
            break;
    }
    return -1;
}

// ------------------------------------------------------------------------------------ the speaker

SpeakerArquivos::SpeakerArquivos(const QString& pasta, QObject* parent, TocadorSom* tocador)
    : QObject(parent), m_pasta(pasta), m_tocador(tocador ? tocador : TocadorSom::criar(this)), m_vigia(new QTimer(this))
{
    // Reparented so that a player passed in by a test is owned as well, and deleted with the
    // speaker.
    m_tocador->setParent(this);
    // One single-shot timer serves both waits: first for the start, then for the length.
    m_vigia->setSingleShot(true);
    connect(m_vigia, &QTimer::timeout, this, &SpeakerArquivos::vigiar);
    // Queued: a player may answer from inside tocar().
    connect(m_tocador, &TocadorSom::comecou, this, &SpeakerArquivos::comecou, Qt::QueuedConnection);
    connect(m_tocador, &TocadorSom::terminou, this, &SpeakerArquivos::acabou, Qt::QueuedConnection);
    connect(m_tocador, &TocadorSom::falhou, this, &SpeakerArquivos::acabou, Qt::QueuedConnection);
}

SpeakerArquivos::~SpeakerArquivos() = default;

void SpeakerArquivos::lerPasta()
{
    if (m_lida)
        return;
    m_lida = true;
    const QDir d(m_pasta);
    // Three spellings of the extension cover the usual case variants; the key is the name without
    // ".wav", in lower case.
    for (const QString& nome : d.entryList({QStringLiteral("*.wav"), QStringLiteral("*.WAV"), QStringLiteral("*.Wav")},
                                           QDir::Files))
        m_arquivos.insert(nome.left(nome.size() - 4).toLower(), d.filePath(nome));
}

QString SpeakerArquivos::arquivo(const QString& palavra)
{
    lerPasta();
    return m_arquivos.value(palavra.toLower());
}

void SpeakerArquivos::avisar(bool& avisado, const QString& texto)
{
    if (avisado)
        return;
    avisado = true;
    Q_EMIT aviso(texto);
}

void SpeakerArquivos::falar(const QString& texto)
{
    lerPasta();
    if (m_arquivos.isEmpty()) {
        avisar(m_avisadoArquivos,
               QStringLiteral("Nenhum arquivo *.wav encontrado na pasta: %1\r\nOs alertas sonoros não serão falados.")
                   .arg(QDir::toNativeSeparators(m_pasta)));
        return;
    }
    QStringList novas;
    // A missing word shares its flag with an empty folder, so only the first file gap of either
    // kind is told.
    for (const QString& w : palavras(texto)) {
        if (m_arquivos.contains(w))
            novas << w;
        else
            avisar(m_avisadoArquivos,
                   QStringLiteral("O arquivo de som %1.wav não está na pasta: %2\r\nPalavras sem arquivo não serão "
                                  "faladas.")
                       .arg(w, QDir::toNativeSeparators(m_pasta)));
    }
    if (novas.isEmpty())
        return;
    // With no output nothing is queued, so words do not pile up for a device that cannot play
    // them.
    if (!m_tocador->haSaida()) {
        avisar(m_avisadoSaida, QStringLiteral("Este computador não tem saída de áudio: os alertas sonoros não serão "
                                              "ouvidos. Ligue alto-falantes ou fones de ouvido e reabra o Telva."));
        return;
    }
    m_fila += novas;
    while (m_fila.size() > kMaxFila)
        m_fila.removeAt(m_tocando ? 1 : 0);
    if (!m_tocando)
        tocarProxima();
}

void SpeakerArquivos::tocarProxima()
{
    m_vigia->stop();
    m_soando = false;
    // An empty queue leaves m_tocando false, and the next falar() starts playing again.
    m_tocando = !m_fila.isEmpty();
    if (!m_tocando)
        return;
    m_vigia->start(kInicioMs);
    // The new number makes any late signal about the previous word stale.
    m_tocador->tocar(m_arquivos.value(m_fila.first()), ++m_vez);
}

void SpeakerArquivos::seguir()
{
    // The head is the word that just ended or was given up.
    if (!m_fila.isEmpty())
        m_fila.removeFirst();
    tocarProxima();
}

void SpeakerArquivos::comecou(int vez)
{
    // A stale number, a stop already handled, or a second start of the same word is ignored.
    if (vez != m_vez || !m_tocando || m_soando)
        return;
    m_soando = true;
    m_perdidasSeguidas = 0;
    const int duracao = duracaoWavMs(m_arquivos.value(m_fila.first()));
    // The timer is re-armed on the word's length: a 500 ms file is cut at 1500 ms, and a file
    // whose header cannot tell at 10000 ms.
    m_vigia->start(duracao < 0 ? kMaxPalavraMs : std::min(duracao + kFolgaMs, kMaxPalavraMs));
}

void SpeakerArquivos::acabou(int vez)
{
    // Reached both by terminou and by falhou, so a word that fails moves the queue on just like
    // one that ends.
    if (vez != m_vez || !m_tocando)
        return;
    seguir();
}

void SpeakerArquivos::vigiar()
{
    if (!m_tocando)
        return;
    // The word did not start, or sounds far longer than its file: the output is not playing it.
    ++m_vez;   // whatever the player still says of it comes too late
    m_tocador->parar();
    // Only comecou resets the count, so two words in a row that never start or overrun drop
    // everything waiting.
    if (++m_perdidasSeguidas >= 2) {
        m_fila.clear();
        avisar(m_avisadoSaida, QStringLiteral("A saída de áudio não está tocando os alertas sonoros: confira os "
                                              "alto-falantes ou fones de ouvido e o volume. A coleta continua sem "
                                              "os sons."));
    }
    seguir();
}
