#pragma once
#include "core/SpreadsheetReader.h"
#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>
#include <initializer_list>
#include <optional>

class DBGrid;
class Dataset;
class Field;
class QCheckBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QWidget;
class TwoColumnComboBox;

// What the screens that gather animals in a grid share (registration, data changes, deaths): the grid's
// editors and colours, the loops over every listed row, the breed list, the number and management-number
// ranges, the month rules of the birth dates and the spreadsheet sent out and read back.
namespace TelasAnimais {

// Grid colours: fixed data, data the user may change, and numbers out of stock or values changed.
inline const QColor kAzulCeu{0xA6, 0xCA, 0xF0};         // 15780518
inline const QColor kVerdeDinheiro{0xC0, 0xDC, 0xC0};   // 12639424
inline const QColor kVermelho{0xFF, 0x00, 0x00};        // 255

// The grid's editors: dates in a date box (today for an empty cell), text in capitals within the field's
// length. A screen may give some columns a rule of its own (true: the rule set the box up).
class EditorAnimais : public QStyledItemDelegate {
public:
    using Regra = std::function<bool(QLineEdit* caixa, const Field& campo)>;
    explicit EditorAnimais(QObject* parent, Regra regra = {});
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    Regra m_regra;
};

// While a loop runs, the window shows its progress but takes no input, so no second action starts
// half-way through the first.
class Ocupado {
public:
    explicit Ocupado(std::initializer_list<QWidget*> ws);
    ~Ocupado();
    Ocupado(const Ocupado&) = delete;
    Ocupado& operator=(const Ocupado&) = delete;

private:
    QList<QPair<QPointer<QWidget>, bool>> m_estados;
};

// Lets the window repaint now and then inside a loop over rows (never user input).
void deixarPassarEventos(int i);

// Work that must see every listed number runs in storage order over every row, whatever the grid's
// search line and sort show, with the grid suspended so it is shown again once at the end; the order
// and the search the user chose come back afterwards. (Editing a row in a sorted order could move it
// under the loop, and a row hidden by the search is listed all the same.)
class TodasAsLinhas {
public:
    explicit TodasAsLinhas(Dataset* d);
    ~TodasAsLinhas();
    TodasAsLinhas(const TodasAsLinhas&) = delete;
    TodasAsLinhas& operator=(const TodasAsLinhas&) = delete;

private:
    Dataset* m_d;
    QString m_indice;
    bool m_filtrado;
};

// --- the list
// The row of each number (field NRO_SISBOV) in the dataset's current order; empty when it is closed.
QHash<qint64, int> linhasPorNumero(const Dataset* d);
// True only when the list holds no row at all: a search line that hides every row leaves it not empty.
bool semLinhas(Dataset* d);
// How many of every listed row, whatever the grid shows, pass `apta`.
int contarLinhas(Dataset* d, const std::function<bool(int linha)>& apta);
// No apt row: `nenhuma` as a warning and false. Otherwise `pergunta` with the count in %1, Yes or No with No
// pre-selected; true for Yes.
bool confirmarGravacao(QWidget* tela, int aptas, const QString& nenhuma, const QString& pergunta);

// --- layout
QGridLayout* grade(QGroupBox* g);
// A tick box that applies the value of `caixa`; the box is called by the tick box's text.
QCheckBox* novaMarca(QWidget* pai, const QString& nome, const QString& texto, QWidget* caixa);

// --- dates
// The months box of a birth date: typed months set the birth date that many months before the
// identification date; a date changed sets the months between them. `ajustando` keeps the values the
// rule sets itself from starting another round.
void mesesDigitados(QDateEdit* nascimento, QDateEdit* identificacao, QLineEdit* meses, bool& ajustando);
void datasMudaram(QDateEdit* nascimento, QDateEdit* identificacao, QLineEdit* meses, bool& ajustando);
// Whole months between two dates: their distance in days over 30.4375, the remainder dropped.
int mesesEntre(const QDate& a, const QDate& b);
// A date cell of an imported sheet: a date, an Excel day number or a typed date text. `vazia` tells an
// empty cell from a cell that holds no valid date; false for a cell that holds no valid date.
bool lerData(const QVariant& v, Field& campo, QDate& data, bool& vazia);

// --- breeds
// Reads LISTA_RACA (ordered by name) into the in-memory breed table (fields Codigo, Descricao) and
// into each box, after the heading "Cód;Raça;"; every box is left with no choice.
void carregarRacas(Dataset* racas, std::initializer_list<TwoColumnComboBox*> caixas);
// The breed's row in that table (code compared ignoring case), or -1.
int linhaDaRaca(const Dataset* racas, const QString& codigo);

// --- number ranges
// Both boxes must hold a complete SISBOV number (15 digits, the last its check digit): an empty box takes
// the focus, a wrong one shows "Nº Sisbov Incorreto!" first. A reversed range is put in order.
bool conferirFaixaSisbov(QWidget* tela, QLineEdit* inicial, QLineEdit* final_);

// --- management numbers
// The two management-number boxes as numbers, put in order (the boxes swap their texts when reversed).
QPair<int, int> faixaDeManejos(QLineEdit* inicial, QLineEdit* final_);
// For each management number from `inicial` to `final_` that the rows carry, the row (in the current
// order) of the first such row in number order.
QMap<int, int> primeiraLinhaPorManejo(const Dataset* d, int inicial, int final_, const QString& campoNumero,
                                      const QString& campoManejo);

// --- spreadsheet of the grid
// The spreadsheet button of a list: sent out as a workbook (`nomeArquivo`, `erro` when it fails), or an
// edited workbook chosen in the open dialog handed to `importar`.
void planilhaDaLista(QWidget* tela, QWidget* botao, const QString& nomeArquivo, const QString& erro, DBGrid* grade,
                     Dataset* tabela, const std::function<void(const QString&)>& importar);
// Reads the workbook; false (after saying why, titled with the screen's caption) when it cannot be read.
bool lerPlanilha(QWidget* tela, const QString& arquivo, SpreadsheetTable& tabela);
// Position of the column whose first-row text is exactly `titulo` (the last one when repeated), or -1.
int coluna(const SpreadsheetTable& t, const QString& titulo);
// The positions of the main columns added up below `minimo` ask whether to go on (No pre-selected); true
// to go on.
bool colunasSuficientes(QWidget* tela, int soma, int minimo);
// The trimmed text of a cell ("" for a column the sheet lacks, c < 0).
QString textoCelula(const SpreadsheetTable& t, int r, int c);
// A date cell: nothing when empty or missing; a cell that holds no valid date adds `titulo "texto"` to
// `erros` and gives nothing.
std::optional<QDate> dataCelula(const SpreadsheetTable& t, int r, int c, Field& campo, const QString& titulo,
                                QStringList& erros);
// How a sheet line left out is named: "Linha 3 (105...): why".
QString linhaRecusada(int r, const QString& numero, const QString& motivo);
// "Importação Finalizada.", or a warning that adds `observacao` and names the sheet lines that were left out
// and why.
void avisarImportacao(QWidget* tela, const QStringList& recusadas, const QString& observacao = {});
// At most `limite` lines of the list, then `mais` with how many more there are in %1.
QString listaLimitada(const QStringList& linhas, int limite = 30,
                      const QString& mais = QStringLiteral("... e mais %1 linha(s)"));

} // namespace TelasAnimais
