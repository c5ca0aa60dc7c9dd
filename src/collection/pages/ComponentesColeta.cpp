/*
 * Gives buttons an on/off state kept as a "cor" property and painted by a style sheet, and builds
 * the right-aligned pair of dialog buttons.
 */
#include "ComponentesColeta.h"
#include <QAbstractButton>
#include <QBoxLayout>
#include <QPushButton>
#include "widgets/Caixas.h"

namespace ComponentesColeta {

const QColor& verde()
{
    static const QColor c(0, 128, 0);
    return c;
}

const QColor& prata()
{
    static const QColor c(192, 192, 192);
    return c;
}

void definirCor(QAbstractButton* botao, const QColor& cor)
{
    if (!botao)
        return;
    // The state lives in the property, which cor and ligado read back; the style sheet only paints
    // it, with white text on green and black on anything else.
    botao->setProperty("cor", cor);
    // A switched-off window keeps the colour but greys the caption, as every other disabled button.
    botao->setStyleSheet(QStringLiteral("QAbstractButton { background-color: %1; color: %2; }"
                                        "QAbstractButton:disabled { color: #9a9a9a; }")
                             .arg(cor.name(), cor == verde() ? QStringLiteral("white") : QStringLiteral("black")));
}

QColor cor(const QAbstractButton* botao)
{
    return botao ? botao->property("cor").value<QColor>() : QColor();
}

bool ligado(const QAbstractButton* botao) { return cor(botao) == verde(); }

// Any colour but green, including none at all, turns to green.
void alternar(QAbstractButton* botao) { definirCor(botao, ligado(botao) ? prata() : verde()); }

Botoes botoesDialogo(QWidget* dialogo, QBoxLayout* lay, const QString& nome, const QString& texto)
{
    auto* linha = new QHBoxLayout;
    // The stretch pushes both buttons to the right.
    linha->addStretch(1);
    Botoes b{Caixas::novoBotao(dialogo, nome, texto), Caixas::novoBotao(dialogo, "btnCancelar", "Cancelar")};
    for (QPushButton* x : {b.confirmar, b.cancelar}) {
        x->setAutoDefault(false);
        linha->addWidget(x);
    }
    lay->addLayout(linha);
    return b;
}

} // namespace ComponentesColeta
