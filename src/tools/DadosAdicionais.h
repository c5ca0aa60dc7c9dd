#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class FbConnection;
class SpreadsheetTable;

// Identification dates, release dates for slaughter and chips of registered animals, read from a text file,
// a PDF or a workbook, judged against the stored animals and written into ANIMAIS and RFID_SISBOV.
namespace DadosAdicionais {

inline const QString kAceita = QStringLiteral("SIM!");
inline const QString kInsuficiente = QStringLiteral("NÃO! Dados Insuficientes");

struct Linha {
    qint64 nroSisbov = 0;
    QDate identificacao;    // null: not given
    QDate liberacao;
    QString chipLido;       // the chip as read (trimmed); "" when none
    QString chip;           // its 15 digits; "" when none or when the text is no chip number
    bool insuficiente = false;   // a text line too short to hold both dates
    QString resultado;      // "SIM!", or "NÃO! " and the reasons

    bool chipInvalido() const { return !chipLido.isEmpty() && chip.isEmpty(); }
    bool aceita() const { return resultado == kAceita; }
};

struct Leitura {
    QList<Linha> linhas;
    QString erro;               // why the reading stopped; the rows before it are kept
    bool semColunas = false;    // a workbook without the minimum columns: the list on screen stays as it was
};

// A line of a text file as it is read: blanks around it removed and every run of blanks made one, so the
// fields fall on their fixed places (a tab keeps its own place).
QString limparLinha(const QString& linha);

// Lines of a text file or of a PDF's text, each cleaned as above. A line starting with the 15 digits of a
// number gives a row; from 37 characters on it holds the identification date (characters 17 to 26) and the
// release date (28 to 37), dd/mm/yyyy; from 40 on, the chip (39 to 53). A shorter line is kept as
// insufficient. A date that is not one stops the reading.
Leitura lerTexto(const QStringList& linhas);

// A sheet whose first row holds the titles "Nº Sisbov", "Identificação", "Liberação" and optionally "Chip"
// (compared in capitals). Rows whose number cell is not a whole number are passed over; an empty date cell is
// a date not given.
Leitura lerPlanilha(const SpreadsheetTable& planilha);

// The verdict of every row not already marked insufficient. A row is accepted ("SIM!") when its animal is
// registered, alive and applied ('USO'), its chip (if any) is a chip number, and at least one of the dates
// given differs from the stored one.
void julgar(FbConnection& c, QList<Linha>& linhas);

struct Gravacao {
    int animais = 0;          // animals whose dates changed
    int identificacoes = 0;
    int liberacoes = 0;
    int chips = 0;            // chips linked anew
    int ignoradas = 0;        // accepted rows whose animal is no longer alive and applied
    int semMudanca = 0;       // accepted rows whose dates and chip were already stored so when saving
    bool cancelada = false;
    bool gravou() const { return animais > 0 || chips > 0; }
};

// Writes the accepted rows in one transaction, in reading order: only the dates that differ from the stored
// ones (a date not given never replaces a stored one), then each chip made the number's active link. The
// animals are read again first, so a row whose animal stopped being alive is passed over and counted, and so
// is a row that finds its dates and chip already stored (changed by someone since the file was judged).
Gravacao gravar(FbConnection& c, const QList<Linha>& linhas, const std::function<void(int maximo, int posicao)>& progresso = {},
                const std::function<bool()>& parar = {});

// Numbers of the first living, applied animals, with their stored dates and active chips: the rows of the
// sample workbook.
struct Modelo {
    qint64 nroSisbov = 0;
    QDate identificacao, liberacao;
    QString chip;
};
QList<Modelo> modelo(FbConnection& c, int quantos);

} // namespace DadosAdicionais
