#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class FbConnection;
class SpreadsheetTable;

// Pairs of SISBOV number and RFID chip read from a workbook, shown with each animal's data and saved as the
// chips' active links.
namespace VincularChips {

struct Linha {
    qint64 nroSisbov = 0;
    QString chipLido;        // the chip cell as read (trimmed)
    QString chip;            // its 15 digits; "" when the cell is empty or holds no chip number
    bool cadastrado = false; // the number is registered (the data below come from ANIMAIS)
    QDate nascimento, identificacao;
    QString raca, sexo, utilizado;
};

struct Leitura {
    QList<Linha> linhas;     // in the sheet's order
    QString erro;            // why the reading stopped (or was refused); the rows before it are kept
    bool semColunas = false;
};

// A sheet whose first row names the columns "Sisbov" and "Chip" (exactly so). A row with neither cell filled
// is passed over; a number cell that is empty or not a whole number stops the reading.
Leitura lerPlanilha(const SpreadsheetTable& planilha);

// Adds the row to a list kept in number order; a number already listed takes the new row's chip.
void acrescentar(QList<Linha>& lista, const Linha& linha);

// Each row's animal data, read in batches through the primary key.
void completar(FbConnection& c, QList<Linha>& linhas);

struct Gravacao {
    int vinculados = 0;          // links written
    int mantidos = 0;            // rows whose chip already was the number's active link
    int desativados = 0;         // earlier links made inactive
    QList<qint64> semChip;       // rows without a chip number: not saved
    QList<qint64> naoCadastrados;   // numbers not registered: not saved
    bool cancelada = false;
};

// Every row in number order, in one transaction: the chip becomes the number's active link (every earlier
// active link of the chip and of the number made inactive, history kept). Rows without a chip number or with
// a number that is not registered are left out, and listed, before anything changes for them.
Gravacao gravar(FbConnection& c, const QList<Linha>& linhas,
                const std::function<void(int maximo, int posicao)>& progresso = {},
                const std::function<bool()>& parar = {});

} // namespace VincularChips
