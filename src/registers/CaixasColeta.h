#pragma once
#include <QString>

class Dataset;
class EditButton;
class QLineEdit;
class QWidget;

// The collection boxes of a screen: the collection's number, its date (with the chooser's button) and how
// many animals it holds, all read-only: the chooser fills them. Each screen lays them out its own way.
struct CaixasColeta {
    QLineEdit* edtNColeta = nullptr;
    EditButton* edtDataColeta = nullptr;
    QLineEdit* edtQTDColeta = nullptr;

    void criarColeta(QWidget* pai);
    // Opens the collection chooser over the collections of the producer and farm given (every one for an
    // empty code): the chosen collection fills the boxes; none empties them. False then.
    bool escolherColeta(const QString& codProprietario, const QString& codPropriedade) const;
    void limparColeta() const;
};

// Opens the chooser `classe` of another area, handing over the producer and farm that narrow it only while
// it is shown; its chosen row (one holding `coluna`), or null when nothing was chosen.
const Dataset* escolherComFiltros(const QString& classe, const QString& titulo, const QString& coluna,
                                  const QString& codProprietario, const QString& codPropriedade);
