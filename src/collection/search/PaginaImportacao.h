#pragma once
#include <QWidget>

class Dataset;
class DBGrid;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The page "Importação": a list of animals read from a text file, a spreadsheet or an earlier collection,
// each entry with its verdict, and the import of the entries ready into the collection.
class PaginaImportacao : public QWidget {
    Q_OBJECT
public:
    explicit PaginaImportacao(QWidget* pai = nullptr);

    // The list read: NRO_SISBOV, MANEJO, RFID, RESULTADO, Peso, Importado.
    Dataset* MemTableLista;
    DBGrid* GridLista;                     // "Resultado da Lista"
    QPlainTextEdit* MemoLista;             // the lines of the text file read
    QPlainTextEdit* MemoManejosDuplicados; // "Manejos Duplicados"
    QPlainTextEdit* MemoObservacao;        // what the files may hold
    QProgressBar* ProgressoImportacao;
    QProgressBar* ProgressoImportacaoAnimais;
    QPushButton* btnArquivoTXT;            // "Arquivo TXT, Excel ou Coleta Já Realizada"
    QPushButton* btnImportar;              // "Importar"
    QPushButton* btnLimparFiltros;         // "Limpar"
    QPushButton* btnExcelResultadoLista;

    // "Limpar": the lines read and the list are emptied.
    void btnLimparFiltrosClick();
    // The lines read, the list and the progress bars emptied (a window without a collection); the duplicated
    // management numbers stay while the window lives.
    void limpar();

    static QString textoObservacao();
};
