#pragma once
#include <QString>
#include <QStringList>

#include <initializer_list>

class MaskEdit;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Small settings of the edit boxes that the screens repeat: letter case, length, allowed characters,
// and reading or writing any kind of box as text.
namespace Caixas {

void maiusculas(QLineEdit* e, int maxLength = 0);     // typed letters become upper case
void minusculas(QLineEdit* e, int maxLength = 0);     // typed letters become lower case
void digitos(QLineEdit* e, int maxLength = 0);        // digits only
// Only the characters listed may be typed (upper-cased first when `upper`).
void permitidos(QLineEdit* e, const QString& chars, int maxLength = 0, bool upper = false);
void maiusculas(QComboBox* b, int maxLength = 0);     // an editable combo box that types upper case

// Text of a box as stored: line edits (masked ones with their literals, "" when nothing typed),
// combo boxes (the shown text), text editors, spin boxes, date boxes (dd/mm/yyyy).
QString texto(const QWidget* box);
void definirTexto(QWidget* box, const QString& text);
// A box is empty when its text holds nothing (masked boxes: no digit; combo boxes: no text shown).
bool vazia(const QWidget* box);
void limpar(QWidget* box);

// New boxes with their object names (the screens' boxes are found by these names).
QLineEdit* novaCaixa(QWidget* pai, const QString& nome, int maxLength = 0);
QLineEdit* novaMaiuscula(QWidget* pai, const QString& nome, int maxLength = 0);
QLineEdit* novaMinuscula(QWidget* pai, const QString& nome, int maxLength = 0);
MaskEdit* novaMascara(QWidget* pai, const QString& nome, const QString& mascara);
// A date box (dd/mm/yyyy) with its calendar.
QDateEdit* novaData(QWidget* pai, const QString& nome);
QComboBox* novaLista(QWidget* pai, const QString& nome, const QStringList& itens = {});
// A button that Enter in a box does not press (the screens choose their default button themselves).
QPushButton* novoBotao(QWidget* pai, const QString& nome, const QString& texto);
// A caption above a box in a grid of boxes (each row of boxes takes two grid rows); the box is named
// after the caption.
void rotular(QGridLayout* grade, const QString& rotulo, QWidget* caixa, int linha, int coluna, int colunas = 1);
// A caption for a box that the caller lays out itself (beside the box's parent when `pai` is null);
// the box is named after it.
QLabel* novoRotulo(const QString& texto, QWidget* caixa, QWidget* pai = nullptr);

// A caption as the user reads it: without its shortcut "&" and closing ":".
QString textoDoRotulo(const QString& rotulo);
// The accessible name screen readers read and tests find a box by: the caption as the user reads it.
// An editable combo box's typing line and a chooser box's button take the name too.
void nomear(QWidget* caixa, const QString& rotulo);
// The caption the user reads for a box: the label that names it (its buddy), else its accessible name;
// "" when it has neither. Messages about a box's value name it this way.
QString rotuloDe(const QWidget* caixa);
// Names a box from its label, or with `padrao` when it has none; a box already named keeps its name.
void nomearSeFaltar(QWidget* caixa, const QString& padrao);
// The Tab key goes through the boxes in this order.
void ordemTab(std::initializer_list<QWidget*> caixas);

} // namespace Caixas
