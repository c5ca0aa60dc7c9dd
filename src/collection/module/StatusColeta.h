#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <vector>

class Dataset;
class FbConnection;

// The live figures of the open collection (the status row QryStatusColeta): counts by load, sex and age
// class, 90-day state and Hilton quota, and the weighing statistics.
namespace StatusColeta {

// What one row of the collection contributes.
struct Linha {
    qint64 id = 0;             // COLETA_ANIMAIS.ID (the highest holds the last weight)
    int peso = 0;
    int carga = 0;             // N_CARGA
    bool temAnimal = true;     // an ANIMAIS row exists for the number
    QString sexo;              // of the animal
    QString era;               // ERA_ANIMAL of the row
    QString noventena;         // NOVENTENA of the row
    QString hilton;            // HILTON of the row
};

// A row as the figures count it: its texts reduced to the class each one falls in, so that the figures of a
// whole collection are worked out again after every animal read without handling a text per row.
struct Conta {
    qint64 id = 0;
    int peso = 0;
    int carga = 0;
    bool temAnimal = true;
    qint8 sexo = 0;        // 1 "M...", 2 "F...", 0 other
    qint8 era = -1;        // 0 to 3 in the order of the age classes, -1 none
    qint8 noventena = 0;   // 1 "BLOQUEADA", 2 "LIBERADA", 3 "IMPOSSÍVEL", 0 other
    qint8 hilton = 0;      // 1 "SIM" or "HILTON", 2 "NÃO", 0 other
};
Conta contar(const Linha& l);

struct Figuras {
    int qtdCargaAtual = 0, qtdCargaFaltam = 0;
    int extratoInicial = 0;
    int ultimoPeso = 0, acumulado = 0, media = 0, abaixoMedia = 0, acimaMedia = 0, maisLeve = 0, maisPesado = 0;
    int qtd = 0, machos = 0, femeas = 0;
    int machosEra[4] = {0, 0, 0, 0};   // "0 a 12 Meses", "13 a 24 Meses", "25 a 36 Meses", "+36 Meses"
    int femeasEra[4] = {0, 0, 0, 0};
    int bloqueados = 0, liberados = 0, impossiveis = 0;
    int comHilton = 0, semHilton = 0;
};

// The figures of a collection kept as its rows come, change and go: each row's count is added when it is read
// and taken away when it leaves (a changed row is taken away and added again), so that the figures after an
// animal read cost the same however many rows the collection holds. The count below the average follows the
// average as it moves, through the weights between its old and its new value.
class Totais {
public:
    void somar(const Conta& c) { contar(c, 1); }
    void tirar(const Conta& c) { contar(c, -1); }   // a count added before
    void limpar() { *this = Totais(); }
    // The figures for the current load and the animals per load (0 = no limit); the extract is not counted here.
    Figuras figuras(int cargaAtual, int cargasTamanho) const;

private:
    Figuras m_f;                      // the counts by sex, age class, 90-day state and Hilton quota
    QHash<int, int> m_porCarga;       // N_CARGA -> rows
    qint64 m_soma = 0;
    int m_pesados = 0;
    std::map<int, int> m_pesos;       // weight -> weighed rows
    std::map<qint64, int> m_pesoDoId; // weighed rows by ID -> weight (the highest ID holds the last weight)
    int m_media = 0;                  // m_soma div m_pesados (0 with no weight)
    int m_abaixo = 0;                 // weighed rows lighter than m_media
    void contar(const Conta& c, int d);
    void seguirMedia();
};

// The figures of a collection's rows, its current load and the animals per load (0 = no limit).
Figuras calcular(const std::vector<Linha>& linhas, int cargaAtual, int cargasTamanho);

// Reads the collection's rows and settings and computes its figures. DbError when it cannot be read.
Figuras ler(FbConnection& conexao, int idColeta);

// The rows as the collection grid holds them (ID, PESO, N_CARGA, SEXO, ERA_ANIMAL, NOVENTENA, HILTON and
// TEM_ANIMAL, whether the number has its ANIMAIS row, as the database read counts it).
std::vector<Linha> daGrade(const Dataset& grade);
// The row of the grid at `linha` (in the grid's order).
Linha daGrade(const Dataset& grade, int linha);

// The status row's columns, in order (QTD_CARGA_ATUAL, QTD_CARGA_FALTAM, EXTRATOINICIAL, PESOKG_..., QTD...).
const QStringList& colunas();
QVariantList valores(const Figuras& f);
// The status row's memory table: its fields, opened empty.
void definirTabela(Dataset& tabela);

} // namespace StatusColeta
