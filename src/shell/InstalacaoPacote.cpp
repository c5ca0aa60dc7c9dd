#include "InstalacaoPacote.h"
#include "platform/InstaladorAuxiliar.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>
#include <memory>
#include <sys/stat.h>

namespace {

// pkexec's own exit codes when it runs nothing: the password window dismissed; or no authorisation, no
// authentication agent to ask for the password, or the program not found.
constexpr int kJanelaFechada = 126;
constexpr int kNaoAutorizado = 127;

std::optional<InstalacaoPacote::Programas> g_programasTeste;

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

InstalacaoPacote::Programas InstalacaoPacote::programas()
{
    if (g_programasTeste)
        return *g_programasTeste;
    // Never looked up in the PATH, which is the user's to change. Installed, the helper lies beside the
    // program; run from its build folder, the program finds none there.
    Programas p;
    p.pkexec = QStringLiteral("/usr/bin/pkexec");
    p.auxiliar = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(InstaladorAuxiliar::kNome));
    p.dono = 0;
    return p;
}

void InstalacaoPacote::setProgramas(std::optional<Programas> programas) { g_programasTeste = std::move(programas); }

bool InstalacaoPacote::auxiliarProtegido(const Programas& p, QString* motivo)
{
    auto falha = [motivo](const QString& t) {
        if (motivo)
            *motivo = t;
        return false;
    };
    const QString nome = QDir::toNativeSeparators(p.auxiliar);
    if (p.auxiliar.isEmpty() || !QDir::isAbsolutePath(p.auxiliar))
        return falha(QString("o programa auxiliar de instalação não foi indicado por um caminho absoluto"));
    const QString donoNome = p.dono == 0 ? QString("ao administrador (root)") : QString("ao usuário %1").arg(p.dono);
    struct stat st {};
    if (::lstat(QFile::encodeName(p.auxiliar).constData(), &st) != 0)
        return falha(QString("%1 não existe").arg(nome));
    if (S_ISLNK(st.st_mode))
        return falha(QString("%1 é um link simbólico").arg(nome));
    if (!S_ISREG(st.st_mode))
        return falha(QString("%1 não é um arquivo comum").arg(nome));
    if (st.st_uid != p.dono)
        return falha(QString("%1 não pertence %2").arg(nome, donoNome));
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return falha(QString("outros usuários podem alterar %1").arg(nome));
    if (!(st.st_mode & S_IXUSR))
        return falha(QString("%1 não é executável").arg(nome));
    // pkexec is given this very path: a link on the way could be turned elsewhere by whoever owns its folder.
    QString pasta = QFileInfo(p.auxiliar).absolutePath();
    if (QFileInfo(pasta).canonicalFilePath() != pasta)
        return falha(QString("o caminho de %1 passa por um link simbólico").arg(nome));
    // Whoever may rename or replace an entry of a folder on the way could put another program in its place.
    // A folder such as /tmp, open to all but with the sticky bit, lets nobody touch what is not theirs.
    for (;;) {
        if (::lstat(QFile::encodeName(pasta).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return falha(QString("a pasta %1 não pôde ser conferida").arg(QDir::toNativeSeparators(pasta)));
        const bool donoConfiavel = st.st_uid == 0 || st.st_uid == p.dono;
        const bool abertaAOutros = (st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX);
        if (!donoConfiavel || abertaAOutros)
            return falha(QString("outros usuários podem alterar a pasta %1").arg(QDir::toNativeSeparators(pasta)));
        if (pasta == u"/")
            return true;
        pasta = QFileInfo(pasta).path();
    }
}

QStringList InstalacaoPacote::argumentos(const Programas& p, const QString& pacote, qint64 tamanho,
                                         const QByteArray& sha256)
{
    return {p.auxiliar, pacote, QString::number(tamanho), QString::fromLatin1(sha256)};
}

bool InstalacaoPacote::emAndamento() const { return m_processo && m_processo->state() != QProcess::NotRunning; }

void InstalacaoPacote::iniciar(const Programas& p, const QString& pacote, qint64 tamanho, const QByteArray& sha256)
{
    if (emAndamento())
        return;
    delete m_processo;
    m_saida.clear();
    m_linha.clear();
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
        lerLinhas(texto);
    });
    connect(m_processo, &QProcess::finished, this, [this](int codigo, QProcess::ExitStatus status) {
        if (m_esgotado)
            terminar(Fim::TempoEsgotado, -1);
        else if (status == QProcess::CrashExit)
            terminar(Fim::Falhou, -1);
        else if (codigo == 0)
            terminar(Fim::Instalado, 0);
        else if (codigo == kJanelaFechada)
            terminar(Fim::Recusada, codigo);
        else if (codigo == kNaoAutorizado)
            terminar(Fim::SemAutorizacao, codigo);
        else if (codigo == InstaladorAuxiliar::kPacoteNaoConfere || codigo == InstaladorAuxiliar::kPacoteInacessivel)
            terminar(Fim::PacoteRecusado, codigo);
        else if (codigo == InstaladorAuxiliar::kPacoteIlegivel)
            terminar(Fim::PacoteIlegivel, codigo);
        else if (codigo == InstaladorAuxiliar::kOutraInstalacao)
            terminar(Fim::OutraInstalacao, codigo);
        else if (InstaladorAuxiliar::codigoProprio(codigo) && codigo != InstaladorAuxiliar::kInstaladorFalhou)
            terminar(Fim::AuxiliarFalhou, codigo);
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
    m_processo->start(p.pkexec, argumentos(p, pacote, tamanho, sha256), QIODevice::ReadWrite);
    if (m_processo->state() == QProcess::NotRunning)
        return;   // it could not start, and has said so
    // Nothing is typed into the installer (the helper gives apt-get nothing to read either).
    m_processo->closeWriteChannel();
    m_relogio->start(m_tempoLimiteMs);
}

void InstalacaoPacote::lerLinhas(const QString& texto)
{
    static const QString aguardando = QString::fromUtf8(InstaladorAuxiliar::kAguardandoOutraInstalacao);
    static const QString terminou = QString::fromUtf8(InstaladorAuxiliar::kOutraInstalacaoTerminou);
    // apt-get leaves its progress line open while it waits ("Waiting for cache lock: ..."), so the helper's line
    // may end one of apt-get's: it is looked for anywhere in a line. Only a line's end is kept, bounded.
    constexpr qsizetype kFimLinha = 512;
    for (const QChar c : texto) {
        if (c != u'\n' && c != u'\r') {
            m_linha += c;
            if (m_linha.size() > 2 * kFimLinha)
                m_linha.remove(0, m_linha.size() - kFimLinha);
            continue;
        }
        if (m_linha.contains(aguardando))
            Q_EMIT esperaOutraInstalacao(true);
        else if (m_linha.contains(terminou))
            Q_EMIT esperaOutraInstalacao(false);
        m_linha.clear();
    }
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
