#pragma once

class Dataset;
class QLineEdit;

// Opens the producer x farm chooser (the caller sets SomenteCertificadas first); true when a row was
// chosen, which is then current in the shared chooser query.
bool escolherEraProdutor();

// The boxes a screen shows for the chosen producer and farm; the ones a screen lacks stay null.
struct CaixasEraProdutor {
    QLineEdit* codProprietario = nullptr;
    QLineEdit* cpfCgc = nullptr;
    QLineEdit* proprietario = nullptr;
    QLineEdit* codPropriedade = nullptr;
    QLineEdit* idSisbov = nullptr;
    QLineEdit* propriedade = nullptr;
    void preencher(const Dataset& escolhido) const;
};
