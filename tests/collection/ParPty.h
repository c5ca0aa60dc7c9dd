#pragma once
// A pair of pseudo-terminals joined by socat, standing in for a serial cable: the program opens one end as
// its serial port, the test writes and reads the device's bytes at the other. Stopping socat is a device
// being unplugged.
#include "Seams.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

class ParPty {
public:
    ParPty()
    {
        const QString a = m_dir.filePath("programa"), b = m_dir.filePath("dispositivo");
        m_socat.start("socat", {"pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
        if (!m_socat.waitForStarted(60000) ||
            !waitUntil([&] { return QFileInfo::exists(a) && QFileInfo::exists(b); })) {
            ADD_FAILURE() << "socat did not start";
            return;
        }
        // The real device names: a port's lock file is named after the last part of its path, which must not
        // collide with another test's.
        m_programa = QFileInfo(a).symLinkTarget();
        m_dispositivo = QFileInfo(b).symLinkTarget();
        m_fd = ::open(QFile::encodeName(m_dispositivo).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            ADD_FAILURE() << "cannot open " << m_dispositivo.toStdString();
    }
    ~ParPty() { parar(); }

    // The port the program opens.
    QString porta() const { return m_programa; }

    // The device sends these bytes.
    void enviar(const QByteArray& bytes)
    {
        ASSERT_EQ(::write(m_fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    // What the program sent the device within the time given.
    QByteArray recebido(int ms = 2000)
    {
        QByteArray r;
        waitUntil(
            [&] {
                char buf[256];
                const ssize_t n = ::read(m_fd, buf, sizeof buf);
                if (n > 0)
                    r.append(buf, n);
                return r.endsWith('\n');
            },
            ms);
        return r;
    }
    // The cable is pulled.
    void parar()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.terminate();
            if (!m_socat.waitForFinished(3000)) {
                m_socat.kill();
                m_socat.waitForFinished(3000);
            }
        }
    }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QString m_programa;
    QString m_dispositivo;
    int m_fd = -1;
};
