#pragma once
#include <QColor>
#include <QString>

class QAbstractButton;
class QBoxLayout;
class QPushButton;
class QWidget;

// Small pieces the collection window's pages share: the switch buttons that keep their state by colour and
// the collection dialogs' row of buttons.
namespace ComponentesColeta {

// Green (32768) is on, silver (12632256) off; a button never set has neither colour.
const QColor& verde();
const QColor& prata();
void definirCor(QAbstractButton* botao, const QColor& cor);
QColor cor(const QAbstractButton* botao);
bool ligado(const QAbstractButton* botao);
void alternar(QAbstractButton* botao);

// The collection dialogs' row of buttons at the right of `lay`: the confirming one and "Cancelar". Neither is
// pressed by Enter, which an operator at the chute presses to go on reading.
struct Botoes {
    QPushButton* confirmar;
    QPushButton* cancelar;
};
Botoes botoesDialogo(QWidget* dialogo, QBoxLayout* lay, const QString& nome, const QString& texto);

} // namespace ComponentesColeta
