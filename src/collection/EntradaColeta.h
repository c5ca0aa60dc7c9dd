#pragma once
#include <QObject>
#include <QString>

class Tfrm_ColetaCompleta;

// Reading animals into the open collection from the number, weight and chip boxes: the number entry
// (ProcurarNumero) and the insertion every way of reading an animal ends in (InserirAnimal), with the
// collection's filters, the spoken alerts and the collection dialogs.
//
// Not built yet in this version: each member tells the user so (or, for the reactions to focus and keys that
// happen all the time, does nothing) until the number entry replaces it.
class EntradaColeta : public QObject {
    Q_OBJECT
public:
    explicit EntradaColeta(Tfrm_ColetaCompleta* janela);

    // The number box's text to one animal of the collection's farm, then InserirAnimal.
    void ProcurarNumero();
    // Inserts the animal of the lookup (or, with no number and no chip, stores the weight on the selected row).
    // True when a row was written.
    bool InserirAnimal(const QString& numero, const QString& peso, const QString& chip);

    // Keys and focus of the page "Coleta".
    void edtNumeroSisbovEnter();
    void edtPesoEnter();
    void edtPesoExit();
    void GridAnimaisColetaEnter();

private:
    Tfrm_ColetaCompleta* m_janela;
};
