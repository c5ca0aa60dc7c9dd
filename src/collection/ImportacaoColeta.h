#pragma once
#include <QObject>

class Tfrm_ColetaCompleta;

// The list import of the page "Importação": reading a text file, a spreadsheet or an earlier collection into
// the list with each entry's verdict, importing the entries ready, and the list's spreadsheet.
//
// Not built yet in this version: each member tells the user so until the list import replaces it.
class ImportacaoColeta : public QObject {
    Q_OBJECT
public:
    explicit ImportacaoColeta(Tfrm_ColetaCompleta* janela);

    void btnArquivoTXTClick();
    void btnImportarClick();
    void btnExcelResultadoListaClick();

private:
    Tfrm_ColetaCompleta* m_janela;
};
