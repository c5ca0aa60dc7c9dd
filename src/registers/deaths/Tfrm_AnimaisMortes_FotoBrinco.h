#pragma once
#include <QDialog>
#include <QImage>
#include <memory>

class CameraBrinco;
class Dataset;
class DBGrid;
class GridPanel;
class QAction;
class QLabel;
class QToolButton;
class StretchedPicture;
class VisaoCamera;

// "Foto de Brinco": the ear-tag photo of each animal row of the notice current in the death search, from
// a picture file or from a camera (F9 stores the camera's current frame). Each photo is stored or deleted
// at once; the dialog has no save step.
class Tfrm_AnimaisMortes_FotoBrinco : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisMortes_FotoBrinco(QWidget* parent = nullptr);
    ~Tfrm_AnimaisMortes_FotoBrinco() override;

    Dataset* QryMortes_;
    GridPanel* painelAnimais;
    DBGrid* GridAnimais;
    StretchedPicture* img_Brinco;
    VisaoCamera* ImageEnView1;
    QLabel* lblWebCam;
    QToolButton* btn_Fotos;
    QToolButton* btn_WebCam;
    QAction* mni_Excluir;
    int ID_Morte = 0;

    void FormShow();
    void btn_FotosClick();
    void btn_WebCamClick();
    // F9: the camera's current frame as a BMP photo of the current row.
    void salvarQuadro();
    void mni_ExcluirClick();
    CameraBrinco* camera() const { return m_camera.get(); }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_mostrado = false;
    std::unique_ptr<CameraBrinco> m_camera;
    int linhaAtual() const;   // MORTES_ANIMAIS.ID of the current row, 0 without one
    void mostrarFoto();
    void gravar(const QByteArray& foto);
    void dizerCameras();
};

// The live picture of the camera, scaled to fit (the mouse wheel zooms), on a dark green crossed ground.
class VisaoCamera : public QWidget {
    Q_OBJECT
public:
    explicit VisaoCamera(QWidget* parent = nullptr);
    void mostrar(const QImage& quadro);
    const QImage& quadro() const { return m_quadro; }
    double zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    QImage m_quadro;
    double m_zoom = 1.0;
};
