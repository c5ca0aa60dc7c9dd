#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSoundEffect;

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

// Plays the words from the .wav files of a folder (names matched without regard to case; the list read at the
// first word and kept). A word without a file, or a folder without any .wav file, is skipped; the first such
// gap of the speaker's life is told once through `aviso`, never again at every animal.
class SpeakerArquivos : public QObject, public Speaker {
    Q_OBJECT
public:
    explicit SpeakerArquivos(const QString& pasta, QObject* parent = nullptr);
    ~SpeakerArquivos() override;

    void falar(const QString& texto) override;

    // The file a word plays ("" when the folder has none for it).
    QString arquivo(const QString& palavra);
    // Words waiting to be played (the one playing included).
    int pendentes() const { return m_fila.size(); }

    // Where the first gap is told (the window shows it without stopping the reading).
    std::function<void(const QString&)> aviso;

private:
    void lerPasta();
    void tocarProxima();
    void avisar(const QString& texto);

    QString m_pasta;
    bool m_lida = false;
    bool m_avisado = false;
    QHash<QString, QString> m_arquivos;   // lower-case word -> path
    QStringList m_fila;
    QSoundEffect* m_efeito = nullptr;
};
