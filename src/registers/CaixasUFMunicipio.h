#pragma once
#include <QObject>
#include <QStringList>

class QComboBox;

// The state box (27 states, none chosen at start) and the municipality box filled from the chosen state.
class CaixasUFMunicipio : public QObject {
    Q_OBJECT
public:
    CaixasUFMunicipio(QComboBox* BoxUF, QComboBox* BoxMunicipio, QObject* parent = nullptr);
    static const QStringList& estados();
    // The state's municipalities replace the list; the focus moves to the municipality box.
    void BoxUFChange();
    // Loads a stored state and city: each box takes the item equal to the text, or no choice.
    void definir(const QString& uf, const QString& cidade);
    void limpar();
    void preencherMunicipios();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool m_letraDigitada = false;
    QComboBox* m_uf;
    QComboBox* m_mun;
    bool m_carregando = false;
};

// The municipality names of a state, from the shipped list.
QStringList municipiosDoEstado(const QString& uf);
