#include "Speaker.h"
#include "platform/ProgramFolder.h"
#include "widgets/Prompt.h"
#include <QDir>
#include <QRegularExpression>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {

Speaker* g_instalado = nullptr;

QString semAcentos(const QString& s)
{
    QString d = s.normalized(QString::NormalizationForm_D);
    d.remove(QRegularExpression(QStringLiteral("\\p{Mn}")));
    return d;
}

} // namespace

Speaker& Speaker::atual()
{
    if (g_instalado)
        return *g_instalado;
    static SpeakerArquivos* programa = [] {
        auto* s = new SpeakerArquivos(ProgramFolder::workingFolder(QStringLiteral("Sons")));
        // Told after the reading that met the gap has finished, so the operator is never held up by it.
        s->aviso = [](const QString& texto) {
            QTimer::singleShot(0, [texto] { Prompt::warning(QStringLiteral("Alertas Sonoros"), texto); });
        };
        return s;
    }();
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

SpeakerArquivos::SpeakerArquivos(const QString& pasta, QObject* parent) : QObject(parent), m_pasta(pasta) {}

SpeakerArquivos::~SpeakerArquivos() = default;

void SpeakerArquivos::lerPasta()
{
    if (m_lida)
        return;
    m_lida = true;
    const QDir d(m_pasta);
    for (const QString& nome : d.entryList({QStringLiteral("*.wav"), QStringLiteral("*.WAV"), QStringLiteral("*.Wav")},
                                           QDir::Files))
        m_arquivos.insert(nome.left(nome.size() - 4).toLower(), d.filePath(nome));
}

QString SpeakerArquivos::arquivo(const QString& palavra)
{
    lerPasta();
    return m_arquivos.value(palavra.toLower());
}

void SpeakerArquivos::avisar(const QString& texto)
{
    if (m_avisado)
        return;
    m_avisado = true;
    if (aviso)
        aviso(texto);
}

void SpeakerArquivos::falar(const QString& texto)
{
    lerPasta();
    if (m_arquivos.isEmpty()) {
        avisar(QStringLiteral("Nenhum arquivo *.wav encontrado na pasta: %1\r\nOs alertas sonoros não serão falados.")
                   .arg(QDir::toNativeSeparators(m_pasta)));
        return;
    }
    const bool parada = m_fila.isEmpty();
    for (const QString& w : palavras(texto)) {
        if (m_arquivos.contains(w))
            m_fila << w;
        else
            avisar(QStringLiteral("O arquivo de som %1.wav não está na pasta: %2\r\nPalavras sem arquivo não serão "
                                  "faladas.")
                       .arg(w, QDir::toNativeSeparators(m_pasta)));
    }
    if (parada && !m_fila.isEmpty())
        tocarProxima();
}

void SpeakerArquivos::tocarProxima()
{
    if (m_fila.isEmpty())
        return;
    if (!m_efeito) {
        m_efeito = new QSoundEffect(this);
        connect(m_efeito, &QSoundEffect::playingChanged, this, [this] {
            if (m_efeito->isPlaying())
                return;
            if (!m_fila.isEmpty())
                m_fila.removeFirst();
            tocarProxima();
        });
        connect(m_efeito, &QSoundEffect::statusChanged, this, [this] {
            // A file that cannot be played (no audio device, broken file) must not hold the queue.
            if (m_efeito->status() == QSoundEffect::Error) {
                if (!m_fila.isEmpty())
                    m_fila.removeFirst();
                QTimer::singleShot(0, this, &SpeakerArquivos::tocarProxima);
            } else if (m_efeito->status() == QSoundEffect::Ready && !m_efeito->isPlaying()) {
                m_efeito->play();
            }
        });
    }
    const QUrl url = QUrl::fromLocalFile(m_arquivos.value(m_fila.first()));
    if (m_efeito->source() == url) {
        m_efeito->play();
    } else {
        m_efeito->setSource(url);
        if (m_efeito->status() == QSoundEffect::Ready)
            m_efeito->play();
    }
}
