#pragma once
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <functional>
#include <memory>

// Line settings of a serial port as the port setup dialog chooses them.
struct ConfiguracaoPorta {
    QString porta;
    qint32 velocidade = 9600;
    QSerialPort::DataBits dados = QSerialPort::Data8;
    QSerialPort::Parity paridade = QSerialPort::NoParity;
    QSerialPort::StopBits parada = QSerialPort::OneStop;
    bool dtr = false;   // the RFID reader is powered through DTR; the scale is not

    // The port a device starts on: "COM1" on Windows, the first USB serial adapter elsewhere.
    static QString portaInicial();
};

// One serial device of the collection window (the scale, the RFID reader). The program uses a QSerialPort;
// the seam lets a test put a link of its own in its place. Bytes arrive as they come, on the thread of the
// window; nothing here blocks.
class SerialLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialLink() override = default;

    // Opens the port with these settings; on failure the port stays closed, `motivo` says why in Portuguese
    // and detalhes() holds the system's own text.
    virtual bool abrir(const ConfiguracaoPorta& cfg, QString& motivo) = 0;
    virtual void fechar() = 0;
    virtual bool aberto() const = 0;
    // The port last opened or tried.
    virtual QString porta() const = 0;
    // Queues the bytes for sending; false when the port is not open.
    virtual bool escrever(const QByteArray& bytes) = 0;
    // Reads at once what the system already holds for the port (handed on through `recebidos`): a window that
    // was busy must not take bytes it has not read yet for a pause of the line.
    virtual void lerPendentes() {}
    // The system's own text of the last failure (English on most systems: for the details of a message only).
    virtual QString detalhes() const { return {}; }

    // A link to a real port, or what the factory a test installed makes.
    static std::unique_ptr<SerialLink> criar(QObject* pai = nullptr);
    using Fabrica = std::function<std::unique_ptr<SerialLink>(QObject* pai)>;
    static void definirFabrica(Fabrica f);   // empty: real ports again

Q_SIGNALS:
    void recebidos(const QByteArray& bytes);
    // The port failed while open (the device was unplugged or switched off, a read or write failed): it is
    // closed already.
    void falhou();
};

// The link over QSerialPort.
class PortaSerial : public SerialLink {
    Q_OBJECT
public:
    explicit PortaSerial(QObject* pai = nullptr);
    ~PortaSerial() override;

    bool abrir(const ConfiguracaoPorta& cfg, QString& motivo) override;
    void fechar() override;
    bool aberto() const override;
    QString porta() const override { return m_nome; }
    bool escrever(const QByteArray& bytes) override;
    void lerPendentes() override;
    QString detalhes() const override { return m_detalhes; }

    // Why a port could not be opened, in Portuguese.
    static QString motivoDoErro(QSerialPort::SerialPortError erro);

private:
    QSerialPort m_porta;
    QString m_nome;
    QString m_detalhes;

    void erro(QSerialPort::SerialPortError e);
};
