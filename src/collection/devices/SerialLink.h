#pragma once
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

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

// One serial device of the collection window (the scale, the RFID reader). The program uses a QSerialPort read on
// a thread of its own; the seam lets a test put a link of its own in its place. Bytes are handed to the window's
// thread with the moment they arrived on the line, so that a window busy for a while still sees the line's pauses
// where they were.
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
    // When bytes last arrived on the line (agoraMs), handed over or not; -1 when the link cannot tell (it hands
    // bytes over as they arrive).
    virtual qint64 ultimaChegada() const { return -1; }
    // The system's own text of the last failure (English on most systems: for the details of a message only).
    virtual QString detalhes() const { return {}; }

    // A link to a real port, or what the factory a test installed makes.
    static std::unique_ptr<SerialLink> criar(QObject* pai = nullptr);
    using Fabrica = std::function<std::unique_ptr<SerialLink>(QObject* pai)>;
    static void definirFabrica(Fabrica f);   // empty: real ports again

    // The monotonic clock of the arrivals, in milliseconds.
    static qint64 agoraMs();

Q_SIGNALS:
    // Bytes that arrived on the line at `instante` (agoraMs).
    void recebidos(const QByteArray& bytes, qint64 instante);
    // The port failed while open (the device was unplugged or switched off, a read or write failed): it is
    // closed already.
    void falhou();
};

// The link over QSerialPort. The port lives on a thread of its own that reads each chunk as soon as it arrives and
// stamps it; opening and closing wait for that thread, sending does not.
class PortaSerial : public SerialLink {
    Q_OBJECT
public:
    explicit PortaSerial(QObject* pai = nullptr);
    ~PortaSerial() override;

    bool abrir(const ConfiguracaoPorta& cfg, QString& motivo) override;
    void fechar() override;
    bool aberto() const override { return m_aberto.load(); }
    QString porta() const override { return m_nome; }
    bool escrever(const QByteArray& bytes) override;
    qint64 ultimaChegada() const override { return m_chegada.load(); }
    QString detalhes() const override { return m_detalhes; }

    // Why a port could not be opened, in Portuguese.
    static QString motivoDoErro(QSerialPort::SerialPortError erro);

private:
    class Leitor;
    QThread* m_thread;
    Leitor* m_leitor;
    std::atomic<bool> m_aberto{false};
    std::atomic<qint64> m_chegada{-1};
    QString m_nome;
    QString m_detalhes;
};
