#include "SerialLink.h"
#include <QSerialPortInfo>

namespace {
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

PortaSerial::PortaSerial(QObject* pai) : SerialLink(pai)
{
    connect(&m_porta, &QSerialPort::readyRead, this, [this] {
        const QByteArray b = m_porta.readAll();
        if (!b.isEmpty())
            Q_EMIT recebidos(b);
    });
    connect(&m_porta, &QSerialPort::errorOccurred, this, &PortaSerial::erro);
}

PortaSerial::~PortaSerial() { fechar(); }

bool PortaSerial::abrir(const ConfiguracaoPorta& cfg, QString& motivo)
{
    fechar();
    m_nome = cfg.porta;
    m_porta.setPortName(cfg.porta);
    m_porta.setBaudRate(cfg.velocidade);
    m_porta.setDataBits(cfg.dados);
    m_porta.setParity(cfg.paridade);
    m_porta.setStopBits(cfg.parada);
    m_porta.setFlowControl(QSerialPort::NoFlowControl);
    // Errors while opening are reported through `motivo`, not as a failure of an open port.
    const QSignalBlocker semAviso(&m_porta);
    if (!m_porta.open(QIODevice::ReadWrite)) {
        motivo = motivoDoErro(m_porta.error());
        m_detalhes = m_porta.errorString();
        m_porta.clearError();
        return false;
    }
    m_porta.setDataTerminalReady(cfg.dtr);
    m_porta.setRequestToSend(false);
    m_porta.clearError();
    return true;
}

void PortaSerial::fechar()
{
    if (m_porta.isOpen())
        m_porta.close();
    m_porta.clearError();
}

bool PortaSerial::aberto() const { return m_porta.isOpen(); }

void PortaSerial::lerPendentes()
{
    // Without waiting: what the system holds comes through readyRead now.
    if (m_porta.isOpen() && !m_porta.waitForReadyRead(0) && m_porta.error() == QSerialPort::TimeoutError)
        m_porta.clearError();   // nothing was waiting
}

bool PortaSerial::escrever(const QByteArray& bytes)
{
    return m_porta.isOpen() && m_porta.write(bytes) == bytes.size();
}

void PortaSerial::erro(QSerialPort::SerialPortError e)
{
    if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError || !m_porta.isOpen())
        return;
    m_detalhes = m_porta.errorString();
    // Closed at once: a vanished device keeps raising errors while its port stays open.
    fechar();
    Q_EMIT falhou();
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
    default: motivo = QStringLiteral("erro da porta"); break;
    }
    return motivo;
}
