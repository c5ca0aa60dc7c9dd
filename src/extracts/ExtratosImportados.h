#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <utility>

class Dataset;
class FbConnection;

// The imported extracts: the list of stored extracts with their farm and producer, the animals of one, the
// comparison of two imports of the same farm and producer, and the document an import kept. Every value
// typed by the user reaches the database as a parameter.
namespace ExtratosImportados {

struct Filtro {
    QString codProprietario;   // digits
    QString proprietario;      // part of the producer's name
    QString codPropriedade;    // digits
    QString idSisbov;          // digits
    QString propriedade;       // part of the farm's name
    QDate inicio, fim;         // import dates, both included
};

// The list: one row per stored extract with its farm, producer and the pair's inscription (one, whatever
// the number of inscription rows), newest first.
void pesquisa(Dataset& q, const Filtro& filtro);
// The animals of the extract that is current in `lista`, following it as it moves.
void animais(Dataset& q, Dataset& lista);
// The first and last import dates (invalid when there is no extract).
std::pair<QDate, QDate> periodo(FbConnection& c);

// Comparison of an origin and a destination extract (by ID): every animal of either with its situation
// ('Entrou', 'Continua', 'Saiu', or 'Indefinido' when listed more than once in one of them) and its Hilton,
// 90-day and age state on the base date, ordered entries, remaining, exits. Numbers without an animal row
// are left out of this list only.
void comparativo(Dataset& q, int origem, int destino, int identificado, int idadeMaxima, const QDate& base);
// The numbers that entered (only in the destination), left (only in the origin) or remained (once in each).
enum class Movimento { Entraram, Sairam, Continuam };
void movimento(Dataset& q, Movimento m, int origem, int destino);

// One stored extract as the comparison choice shows it.
struct Extrato {
    int id = 0;
    int codPropriedade = 0;
    QString propriedade;
    qint64 idSisbov = 0;
    int codProprietario = 0;
    QString proprietario;
    QString cpfCgc;
    QDateTime importacao;
    bool valido() const { return id > 0; }
};
// The extract of the current row of the list.
Extrato atual(const Dataset& lista);

// The two extracts chosen for a comparison, by double clicks on the list.
class Escolha {
public:
    // The first pick is the origin; another extract of the same farm and producer becomes (or replaces) the
    // destination; the origin or the destination again changes nothing; an extract of another farm or
    // producer starts over with it as the origin. True when the choice changed.
    bool escolher(const Extrato& e);
    void limpar() { m_origem = m_destino = {}; }
    const Extrato& origem() const { return m_origem; }
    const Extrato& destino() const { return m_destino; }
    bool completa() const { return m_origem.valido() && m_destino.valido(); }

private:
    Extrato m_origem, m_destino;
};

// The document an import kept (EXTRATOS_PDF).
struct Documento {
    bool encontrado = false;
    QString nomeArquivo;
    QByteArray pdf;
    // Only a PDF import has a document to give back.
    bool porPdf() const { return nomeArquivo.toUpper().contains(QLatin1String(".PDF")); }
    // The name a saved copy proposes: the stored path's file name.
    QString nomeProposto() const;
};
Documento documento(FbConnection& c, int idPdf);

} // namespace ExtratosImportados
