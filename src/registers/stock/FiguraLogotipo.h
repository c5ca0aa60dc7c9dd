#pragma once
#include <QImage>
#include <QWidget>

// A logo shown centred in its frame, shrunk to fit with its proportions kept (a small picture is not
// enlarged).
class FiguraLogotipo : public QWidget {
    Q_OBJECT
public:
    explicit FiguraLogotipo(QWidget* parent = nullptr);
    void setImagem(const QImage& imagem);
    const QImage& imagem() const { return m_imagem; }
    bool vazia() const { return m_imagem.isNull(); }
    void limpar() { setImagem({}); }
    // The picture in the bitmap file layout (BMP), as the makers' logos are stored; empty when none.
    QByteArray bitmap() const;
    // Loads stored bytes (any picture format Qt reads); false and empty when they hold no picture.
    bool carregar(const QByteArray& dados);

    QSize sizeHint() const override { return {180, 120}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_imagem;
};
