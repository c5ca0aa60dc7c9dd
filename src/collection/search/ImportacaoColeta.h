#pragma once
#include "ListaColeta.h"
#include <QObject>

class EntradaColeta;
class JanelaColeta;

// The list import of the page "Importação": reading a text file, a spreadsheet or an earlier collection into
// the list with each entry's verdict, importing the entries ready, and the list's spreadsheet.
class ImportacaoColeta : public QObject {
    Q_OBJECT
public:
    ImportacaoColeta(JanelaColeta& janela, EntradaColeta& entrada, QObject* parent = nullptr);

    void btnArquivoTXTClick();
    void btnImportarClick();
    void btnExcelResultadoListaClick();

    // The list shown in the page's grid, and the list the page shows.
    ListaColeta::Lista listaAtual() const;
    void mostrar(const ListaColeta::Lista& lista);

Q_SIGNALS:
    // A list was imported: the settings the import set aside apply again.
    void importada();

private:
    JanelaColeta* m_janela;
    EntradaColeta* m_entrada;
};
