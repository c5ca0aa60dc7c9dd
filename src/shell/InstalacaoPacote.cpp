#include "InstalacaoPacote.h"
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <memory>

namespace {

// pkexec's own exit codes when it runs nothing: the password window dismissed, or no authorisation.
constexpr int kJanelaFechada = 126;
constexpr int kNaoAutorizado = 127;

} // namespace

InstalacaoPacote::InstalacaoPacote(QObject* parent)
    : QObject(parent), m_relogio(new QTimer(this)), m_parada(new QTimer(this))
{
    m_relogio->setSingleShot(true);
    connect(m_relogio, &QTimer::timeout, this, [this] {
        if (!emAndamento())
            return;
        m_esgotado = true;
        m_processo->kill();
        m_parada->start(kEsperaParadaMs);
    });
    // Once pkexec has handed over to apt-get, the installer runs as administrator and a user's signal does not
    // reach it: it is then left to finish on its own (never waited for, so the window is not held), and the
    // user is told.
    m_parada->setSingleShot(true);
    connect(m_parada, &QTimer::timeout, this, [this] {
        if (!emAndamento())
            return;
        QProcess* solto = m_processo;
        solto->disconnect(this);
        solto->setParent(nullptr);   // deliberately kept: deleting it would wait for the installer
        m_processo = nullptr;
        terminar(Fim::TempoEsgotado, -1, true);
    });
}

InstalacaoPacote::~InstalacaoPacote()
{
    if (m_processo) {
        m_processo->disconnect(this);
        if (m_processo->state() != QProcess::NotRunning) {
            m_processo->kill();
            m_processo->waitForFinished(2000);
        }
    }
}

QString InstalacaoPacote::pkexec() { return QStandardPaths::findExecutable(QStringLiteral("pkexec")); }

QStringList InstalacaoPacote::argumentos(const QString& pacote)
{
    return {QStringLiteral("apt-get"), QStringLiteral("install"), QStringLiteral("-y"), pacote};
}

bool InstalacaoPacote::emAndamento() const { return m_processo && m_processo->state() != QProcess::NotRunning; }

void InstalacaoPacote::iniciar(const QString& programa, const QString& pacote)
{
    if (emAndamento())
        return;
    delete m_processo;
    m_saida.clear();
    m_esgotado = false;
    m_processo = new QProcess(this);
    m_processo->setProcessChannelMode(QProcess::MergedChannels);
    // Split multi-byte characters are joined across reads.
    auto decodificador = std::make_shared<QStringDecoder>(QStringDecoder::Utf8);
    connect(m_processo, &QProcess::readyReadStandardOutput, this, [this, decodificador] {
        const QString texto = (*decodificador)(m_processo->readAllStandardOutput());
        if (texto.isEmpty())
            return;
        m_saida += texto;
        if (m_saida.size() > kSaidaMaxima)
            m_saida.remove(0, m_saida.size() - kSaidaMaxima);
        Q_EMIT saida(texto);
    });
    connect(m_processo, &QProcess::finished, this, [this](int codigo, QProcess::ExitStatus status) {
        if (m_esgotado)
            terminar(Fim::TempoEsgotado, -1);
        else if (status == QProcess::CrashExit)
            terminar(Fim::Falhou, -1);
        else if (codigo == 0)
            terminar(Fim::Instalado, 0);
        else if (codigo == kJanelaFechada || codigo == kNaoAutorizado)
            terminar(Fim::Recusada, codigo);
        else
            terminar(Fim::Falhou, codigo);
    });
    connect(m_processo, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        m_saida = m_processo->errorString();
        terminar(Fim::NaoIniciou, -1);
    });
    // Never through a shell: the path is one argument, whatever characters it holds.
    m_processo->start(programa, argumentos(pacote), QIODevice::ReadWrite);
    if (m_processo->state() == QProcess::NotRunning)
        return;   // it could not start, and has said so
    // Nothing is typed into the installer: a question it asks gets its default answer.
    m_processo->closeWriteChannel();
    m_relogio->start(m_tempoLimiteMs);
}

void InstalacaoPacote::terminar(Fim fim, int codigo, bool continua)
{
    m_relogio->stop();
    m_parada->stop();
    Resultado r;
    r.fim = fim;
    r.codigo = codigo;
    r.saida = m_saida;
    r.continua = continua;
    Q_EMIT concluida(r);
}
