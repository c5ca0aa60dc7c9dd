#pragma once
#include "ListaColeta.h"
#include <QObject>

class Tfrm_ColetaCompleta;

// The list import of the page "Importação": reading a text file, a spreadsheet or an earlier collection into
// the list with each entry's verdict, importing the entries ready, and the list's spreadsheet.
class ImportacaoColeta : public QObject {
    Q_OBJECT
public:
    explicit ImportacaoColeta(Tfrm_ColetaCompleta* janela);

    void btnArquivoTXTClick();
    void btnImportarClick();
    void btnExcelResultadoListaClick();

    // The list shown in the page's grid, and the list the page shows.
    ListaColeta::Lista listaAtual() const;
    void mostrar(const ListaColeta::Lista& lista);

private:
    Tfrm_ColetaCompleta* m_janela;
};
