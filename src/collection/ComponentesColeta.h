#pragma once
#include <QColor>
#include <QString>

class QAbstractButton;
class QWidget;

// Small pieces the collection window's pages share: the switch buttons that keep their state by colour and
// the notice of an operation this version does not have yet.
namespace ComponentesColeta {

// Green (32768) is on, silver (12632256) off; a button never set has neither colour.
const QColor& verde();
const QColor& prata();
void definirCor(QAbstractButton* botao, const QColor& cor);
QColor cor(const QAbstractButton* botao);
bool ligado(const QAbstractButton* botao);
void alternar(QAbstractButton* botao);

// Tells the user that the operation is not available in this version (titled with the window's caption).
void naoDisponivel(QWidget* janela, const QString& operacao);

} // namespace ComponentesColeta
