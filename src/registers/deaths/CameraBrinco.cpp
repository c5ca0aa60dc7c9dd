#include "CameraBrinco.h"
#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

CameraBrinco::Fabrica& fabrica()
{
    static CameraBrinco::Fabrica f;
    return f;
}

// The cameras through QtMultimedia: the session renders video into a sink (no sound), and each frame
// is kept as an image.
class CameraQt : public CameraBrinco {
public:
    CameraQt()
    {
        m_sessao.setVideoSink(&m_sink);
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
            const QImage img = f.toImage();
            if (img.isNull())
                return;
            m_quadro = img;
            Q_EMIT quadroNovo(m_quadro);
        });
    }
    ~CameraQt() override { desligar(); }

    QStringList entradas() const override
    {
        QStringList nomes;
        for (const QCameraDevice& d : QMediaDevices::videoInputs())
            nomes << d.description();
        return nomes;
    }
    bool ligar(int indice) override
    {
        desligar();
        const QList<QCameraDevice> lista = QMediaDevices::videoInputs();
        if (indice < 0 || indice >= lista.size())
            return false;
        m_camera = std::make_unique<QCamera>(lista.at(indice));
        connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& texto) {
            Q_EMIT falhou(texto);
        });
        m_sessao.setCamera(m_camera.get());
        m_camera->start();
        return m_camera->isActive() || m_camera->error() == QCamera::NoError;
    }
    void desligar() override
    {
        if (!m_camera)
            return;
        m_camera->stop();
        m_sessao.setCamera(nullptr);
        m_camera.reset();
    }
    bool ligada() const override { return m_camera != nullptr; }
    QImage quadroAtual() const override { return m_quadro; }

private:
    QMediaCaptureSession m_sessao;
    QVideoSink m_sink;
    std::unique_ptr<QCamera> m_camera;
    QImage m_quadro;
};

} // namespace

std::unique_ptr<CameraBrinco> CameraBrinco::criar()
{
    if (fabrica())
        return fabrica()();
    return std::make_unique<CameraQt>();
}

void CameraBrinco::definirFabrica(Fabrica f) { fabrica() = std::move(f); }
