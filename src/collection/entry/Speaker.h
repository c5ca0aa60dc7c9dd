#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;

// Spoken words: a text is split into words, each word one .wav file of the sound folder, played one after
// another while the window goes on (speaking never blocks or refuses what the operator is doing). The program
// uses the sound folder; tests install a recorder.
class Speaker {
public:
    virtual ~Speaker() = default;
    // Queues the words of the text.
    virtual void falar(const QString& texto) = 0;

    // The speaker in use: the one a test installed, else the program's (over the folder "Sons").
    static Speaker& atual();
    // Installs a speaker (not owned); nullptr returns to the program's.
    static void instalar(Speaker* s);

    // The words of a text: trimmed, accents removed, split at blanks, ",", ";" and "|", each trimmed and in lower
    // case, empty pieces dropped.
    static QStringList palavras(const QString& texto);
};

// How one sound file is played. The program plays it on the system's audio output; a test puts a player of
// its own. Each signal carries the number `tocar` was given, so a late signal of a word already given up is
// never taken for the next one's.
class TocadorSom : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether the system offers an audio output at all.
    virtual bool haSaida() const = 0;
    // Starts playing the file: `comecou` when it sounds, `terminou` at its end; `falhou` when it cannot be
    // played.
    virtual void tocar(const QString& arquivo, int vez) = 0;
    virtual void parar() = 0;

    // The player over QSoundEffect and the default audio output.
    static TocadorSom* criar(QObject* pai);

Q_SIGNALS:
    void comecou(int vez);
    void terminou(int vez);
    void falhou(int vez);
};

// Plays the words from the .wav files of a folder (names matched without regard to case; the list read at the
// first word and kept). A word without a file, or a folder without any .wav file, is skipped. A word that has
// not started to sound within kInicioMs, or still sounds well past its file's length, is given up; when two
// words in a row are given up, or the system has no audio output, the words waiting are dropped and nothing is
// queued until an output plays again. Each kind of gap (a missing file, no audio output) is told once in the
// speaker's life through `aviso`, never again at every animal.
class SpeakerArquivos : public QObject, public Speaker {
    Q_OBJECT
public:
    // `tocador` (owned) plays the files; null: the system's audio output.
    explicit SpeakerArquivos(const QString& pasta, QObject* parent = nullptr, TocadorSom* tocador = nullptr);
    ~SpeakerArquivos() override;

    void falar(const QString& texto) override;

    // The program's speaker, over the folder "Sons" and the system's audio output.
    static SpeakerArquivos& doPrograma();

    // The file a word plays ("" when the folder has none for it).
    QString arquivo(const QString& palavra);
    // Words waiting to be played (the one playing included).
    int pendentes() const { return int(m_fila.size()); }

    // A word that has not started sounding by then is given up.
    static constexpr int kInicioMs = 1000;
    // What a word may sound beyond its file's length before it is cut (and the most a file of unknown length
    // may sound).
    static constexpr int kFolgaMs = 1000;
    static constexpr int kMaxPalavraMs = 10000;
    // Words waiting beyond this are dropped, oldest first: by then they belong to animals long gone.
    static constexpr int kMaxFila = 32;

    // The length of a .wav file's sound from its header; -1 when the header cannot tell.
    static int duracaoWavMs(const QString& arquivo);

Q_SIGNALS:
    // Tells the operator of a gap (the window shows it without stopping the reading).
    void aviso(const QString& texto);

private:
    void lerPasta();
    void tocarProxima();
    void seguir();
    void vigiar();
    void comecou(int vez);
    void acabou(int vez);
    void avisar(bool& avisado, const QString& texto);

    QString m_pasta;
    bool m_lida = false;
    bool m_avisadoArquivos = false;
    bool m_avisadoSaida = false;
    QHash<QString, QString> m_arquivos;   // lower-case word -> path
    QStringList m_fila;
    TocadorSom* m_tocador;
    QTimer* m_vigia;
    int m_vez = 0;
    bool m_tocando = false;
    bool m_soando = false;
    int m_perdidasSeguidas = 0;
};
