#pragma once
#include <QString>
#include <QtGlobal>

class Dataset;
class QComboBox;
class QLabel;
class StretchedPicture;

// Shared routines that belong to no class: pictures from blob fields, combo filling, starting programs,
// tables saved as XML, cutting and counting text, waiting.

// Loads the picture from the named blob field of the query's current row; a null or empty field clears it.
// DbError when the query has no such field.
void CarregarImagemBlob(StretchedPicture* Imagem, Dataset* Qry, const QString& Pasta, const QString& Campo);
void CarregarImagemBlob(QLabel* Imagem, Dataset* Qry, const QString& Pasta, const QString& Campo);

// Replaces the combo's items with the field's text on every row of the query (opened when closed, else
// rewound), then rewinds the query.
void PreencherCombo(QComboBox* Box, const QString& Campo, Dataset* Qry);

enum class JanelaPrograma { Normal, Oculta };

// Starts the command line (program and arguments as a shell would split them) and returns at once with
// the process id; -1 when it cannot be started. Nothing waits for it.
qint64 ExecutarPrograma(const QString& Comando, JanelaPrograma Janela = JanelaPrograma::Normal);

// The rows of the query or table as a rowset XML file, written in one piece (RowsetXmlError on failure).
// A closed query is opened first.
void SalvarQryXML(Dataset* Qry, const QString& Arquivo);
void SalvarTabelaXML(Dataset* Tabela, const QString& Arquivo);
// When the file exists, loads the in-memory table (structure and rows) from it and returns true; otherwise
// leaves the table as it is. A damaged file raises RowsetXmlError.
bool CarregarTabelaXML(Dataset* Tabela, const QString& Arquivo);

// The part of the text after the first occurrence of Inicio and before the first occurrence of Fim after
// it; a marker that is empty or absent leaves that side uncut. The result goes to Resultado and is also
// returned.
QString TextoEntre(const QString& Texto, const QString& Inicio, const QString& Fim, QString& Resultado,
                   bool CaseSensitive);
QString TextoEntre(const QString& Texto, const QString& Inicio, const QString& Fim, bool CaseSensitive = true);

// Waits the given milliseconds of elapsed time while the window keeps handling its events; returns early
// when the application is quitting.
void Aguardar(int Milissegundos);

// How many times Procurado can be removed from the text, each time at its first occurrence; occurrences
// that a removal brings together count too ("ab" in "aabb" gives 2). 0 for an empty Procurado.
int ContarOcorrencias(const QString& Procurado, const QString& Texto);
