#include "FiguraLogotipo.h"
#include <QBuffer>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

FiguraLogotipo::FiguraLogotipo(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(120, 80);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FiguraLogotipo::setImagem(const QImage& imagem)
{
    m_imagem = imagem;
    update();
}

QByteArray FiguraLogotipo::bitmap() const
{
    if (m_imagem.isNull())
        return {};
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    // The bitmap layout has no alpha in the form the makers' sheets read: flatten onto white.
    QImage opaca(m_imagem.size(), QImage::Format_RGB32);
    opaca.fill(Qt::white);
    QPainter p(&opaca);
    p.drawImage(0, 0, m_imagem);
    p.end();
    opaca.save(&buffer, "BMP");
    return dados;
}

bool FiguraLogotipo::carregar(const QByteArray& dados)
{
    QImage i;
    if (dados.isEmpty() || !i.loadFromData(dados)) {
        limpar();
        return false;
    }
    setImagem(i);
    return true;
}

void FiguraLogotipo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionFrame moldura;
    moldura.initFrom(this);
    moldura.frameShape = QFrame::StyledPanel;
    moldura.lineWidth = 1;
    style()->drawPrimitive(QStyle::PE_Frame, &moldura, &p, this);
    if (m_imagem.isNull())
        return;
    const QRect area = rect().adjusted(3, 3, -3, -3);
    QSize tamanho = m_imagem.size();
    if (tamanho.width() > area.width() || tamanho.height() > area.height())
        tamanho.scale(area.size(), Qt::KeepAspectRatio);
    QRect alvo(QPoint(0, 0), tamanho);
    alvo.moveCenter(area.center());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(alvo, m_imagem);
}
