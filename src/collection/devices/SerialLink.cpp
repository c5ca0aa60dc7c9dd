/*
 * Builds serial links, either through a factory a test installs or as PortaSerial, whose
 * QSerialPort lives inside a Leitor moved onto a thread that the PortaSerial owns. Calls on
 * PortaSerial cross over to that thread: opening and closing block until the reader has finished,
 * while writing is queued and returns at once. The reader stamps each chunk with agoraMs, stores
 * the stamp in the atomic m_chegada and emits it. On an error while open it closes the port before
 * reporting, so m_aberto is already false when falhou reaches the owner's thread.
 */
#include "SerialLink.h"
#include <QSerialPortInfo>
#include <QThread>
#include <chrono>

namespace {
// A function-local static, so the factory exists from its first use; while this std::function is
// empty, criar builds a real port.
SerialLink::Fabrica& fabrica()
{
    static SerialLink::Fabrica f;
    return f;
}
} // namespace

QString ConfiguracaoPorta::portaInicial()
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM1");
#else
    // Takes the first port, in the order availablePorts lists them, whose name starts with ttyUSB
    // or ttyACM, and returns its full system path. When there is none, the fixed fallback path is
    // returned.
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
        if (p.portName().startsWith(QLatin1String("ttyUSB")) || p.portName().startsWith(QLatin1String("ttyACM")))
            return p.systemLocation();
    return QStringLiteral("/dev/ttyUSB0");
#endif
}

std::unique_ptr<SerialLink> SerialLink::criar(QObject* pai)
{
    if (fabrica())
        return fabrica()(pai);
    return std::make_unique<PortaSerial>(pai);
}

void SerialLink::definirFabrica(Fabrica f) { fabrica() = std::move(f); }

qint64 SerialLink::agoraMs()
{
    using namespace std::chrono;
    // steady_clock never goes back, so the difference between two stamps stays right even when the
    // wall clock is changed. Its epoch is unspecified, so only differences mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The port on its thread. Everything here runs on that thread but the constructor.
class PortaSerial::Leitor : public QObject {
    Q_OBJECT
public:
    explicit Leitor(PortaSerial* dono) : m_dono(dono) {}

    // On the port's thread.
    bool abrir(const ConfiguracaoPorta& cfg, QString& motivo, QString& detalhes)
    {
        if (!m_porta) {
            // Made on the first open, with the reader as parent, so it lives on the reader's
            // thread; later opens reuse it.
            m_porta = new QSerialPort(this);
            connect(m_porta, &QSerialPort::readyRead, this, &Leitor::ler);
            connect(m_porta, &QSerialPort::errorOccurred, this, &Leitor::erro);
        }
        // Reopening closes whatever was open and marks the link closed before the new settings are
        // applied.
        fechar();
        m_porta->setPortName(cfg.porta);
        m_porta->setBaudRate(cfg.velocidade);
        m_porta->setDataBits(cfg.dados);
        m_porta->setParity(cfg.paridade);
        m_porta->setStopBits(cfg.parada);
        m_porta->setFlowControl(QSerialPort::NoFlowControl);
        // Errors while opening are reported through `motivo`, not as a failure of an open port.
        const QSignalBlocker semAviso(m_porta);
        if (!m_porta->open(QIODevice::ReadWrite)) {
            motivo = motivoDoErro(m_porta->error());
            detalhes = m_porta->errorString();
            m_porta->clearError();
            return false;
        }
        // Set only after a successful open; RTS is always driven low.
        m_porta->setDataTerminalReady(cfg.dtr);
        m_porta->setRequestToSend(false);
        m_porta->clearError();
        // Written on the reader's thread and read by aberto() on the owner's thread, which is why
        // it is atomic.
        m_dono->m_aberto = true;
        return true;
    }
    void fechar()
    {
        // Cleared before closing, so from here on a write checked against aberto() is refused.
        m_dono->m_aberto = false;
        if (m_porta && m_porta->isOpen())
            m_porta->close();
        if (m_porta)
            m_porta->clearError();
    }
    void escrever(const QByteArray& bytes)
    {
        // A failed write (-1) or a short one goes through erro, which closes the port and reports
        // the failure.
        if (m_porta && m_porta->isOpen() && m_porta->write(bytes) != bytes.size())
            erro(QSerialPort::WriteError);
    }

Q_SIGNALS:
    void chegaram(const QByteArray& bytes, qint64 instante);
    void falhou(const QString& detalhes);

private:
    PortaSerial* m_dono;
    QSerialPort* m_porta = nullptr;

    void ler()
    {
        const QByteArray b = m_porta->readAll();
        if (b.isEmpty())
            return;
        const qint64 agora = SerialLink::agoraMs();
        // Stored before the signal is queued, so ultimaChegada already reports this moment while
        // the window's thread has not yet handled the bytes.
        m_dono->m_chegada = agora;
        Q_EMIT chegaram(b, agora);
    }
    void erro(QSerialPort::SerialPortError e)
    {
        // Timeouts do not count as failures. Errors on a port that is already closed are ignored,
        // so one failure is reported only once.
        if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError || !m_porta->isOpen())
            return;
        // The text is taken before fechar, because its clearError resets it.
        const QString detalhes = m_porta->errorString();
        // Closed at once: a vanished device keeps raising errors while its port stays open.
        fechar();
        Q_EMIT falhou(detalhes);
    }
};

PortaSerial::PortaSerial(QObject* pai) : SerialLink(pai), m_thread(new QThread(this)), m_leitor(new Leitor(this))
{
    m_thread->setObjectName(QStringLiteral("PortaSerial"));
    // The reader has no parent so that it can be moved. The thread, a child of this object, has it
    // deleted through deleteLater when the thread finishes.
    m_leitor->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_leitor, &QObject::deleteLater);
    // Queued to this object's thread, in the order they happened: the bytes read before a failure come first.
    connect(m_leitor, &Leitor::chegaram, this, &SerialLink::recebidos);
    // The lambda has this as its context, so it runs on this object's thread and m_detalhes is
    // only written there.
    connect(m_leitor, &Leitor::falhou, this, [this](const QString& detalhes) {
        m_detalhes = detalhes;
        Q_EMIT falhou();
    });
    m_thread->start();
}

PortaSerial::~PortaSerial()
{
    // Closes before quit, because fechar only reaches the reader while the thread is running.
    fechar();
    m_thread->quit();
    m_thread->wait();
}

bool PortaSerial::abrir(const ConfiguracaoPorta& cfg, QString& motivo)
{
    m_nome = cfg.porta;
    bool ok = false;
    QString detalhes;
    // The call blocks, so the lambda's references to ok, motivo and detalhes stay valid until it
    // ends. Calling from the reader's own thread would deadlock.
    QMetaObject::invokeMethod(
        m_leitor, [&] { ok = m_leitor->abrir(cfg, motivo, detalhes); }, Qt::BlockingQueuedConnection);
    if (!ok)
        m_detalhes = detalhes;
    // The last arrival is forgotten after every attempt, whether it opened or failed.
    m_chegada = -1;
    return ok;
}

void PortaSerial::fechar()
{
    if (m_thread->isRunning())
        QMetaObject::invokeMethod(m_leitor, [this] { m_leitor->fechar(); }, Qt::BlockingQueuedConnection);
}

bool PortaSerial::escrever(const QByteArray& bytes)
{
    if (!aberto())
        return false;
    // The bytes are copied into the lambda because the call returns before the write runs. A
    // failed write shows up later through falhou, not in this return value.
    QMetaObject::invokeMethod(m_leitor, [this, bytes] { m_leitor->escrever(bytes); }, Qt::QueuedConnection);
    return true;
}

QString PortaSerial::motivoDoErro(QSerialPort::SerialPortError erro)
{
    QString motivo;
    switch (erro) {
    case QSerialPort::DeviceNotFoundError: motivo = QStringLiteral("a porta não existe"); break;
    case QSerialPort::PermissionError:
        motivo = QStringLiteral("sem permissão, ou a porta está em uso por outro programa");
        break;
    case QSerialPort::OpenError: motivo = QStringLiteral("a porta já está aberta"); break;
    case QSerialPort::ResourceError: motivo = QStringLiteral("o dispositivo foi desconectado"); break;
    case QSerialPort::ReadError: motivo = QStringLiteral("falha na leitura da porta"); break;
    case QSerialPort::WriteError: motivo = QStringLiteral("falha no envio à porta"); break;
    case QSerialPort::UnsupportedOperationError:
        motivo = QStringLiteral("a configuração escolhida não é aceita pela porta");
        break;
    // Any error not listed above gets the generic text.
    default: motivo = QStringLiteral("erro da porta"); break;
    }
    return motivo;
}

#include "SerialLink.moc"
