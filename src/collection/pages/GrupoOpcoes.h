#pragma once
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QVBoxLayout;

// A group of choices of the settings page: one item chosen (or none, when the stored text matches no item),
// with, for a filter or an alert, a check box carrying the group's caption that switches it on. The box does
// not disable the choices: a choice can be made while the switch is off.
class GrupoOpcoes : public QGroupBox {
    Q_OBJECT
public:
    GrupoOpcoes(const QString& titulo, const QStringList& itens, bool comCaixa, QWidget* pai = nullptr);

    QCheckBox* caixa() const { return m_caixa; }   // null for a group without a switch
    bool marcado() const;                          // the switch is on (false without one)
    void marcar(bool on);                          // sets the switch without telling `caixaClicada`

    QString valor() const;                         // the chosen item's text, "" when none
    void definirValor(const QString& texto);       // without telling `escolhido`; no match leaves none chosen
    int indice() const;                            // -1 when none
    void definirIndice(int i);
    const QStringList& itens() const { return m_itens; }
    QVBoxLayout* corpo() const { return m_corpo; }  // where extra boxes of the group go

Q_SIGNALS:
    void escolhido();                 // the user chose an item
    void caixaClicada(bool marcado);  // the user clicked the switch

private:
    QStringList m_itens;
    QCheckBox* m_caixa = nullptr;
    QButtonGroup* m_grupo;
    QVBoxLayout* m_corpo;
};
