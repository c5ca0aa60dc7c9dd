#include "collection/ColetaTeste.h"
#include "collection/module/StatusColeta.h"
#include <gtest/gtest.h>
#include <map>
#include <random>

using StatusColeta::Linha;

namespace {

Linha pesada(qint64 id, int peso, int carga = 1) { return Linha{id, peso, carga, true, "Macho", "", "", ""}; }

} // namespace

// The weighing figures count only weighed rows, and are all 0 unless the weights add up to something.
TEST(StatusColeta, WeighingFiguresOfTheRowsWeighed)
{
    struct Caso {
        const char* nome;
        std::vector<Linha> linhas;
        int ultimo, acumulado, media, abaixo, acima, leve, pesado, qtd;
    } casos[] = {
        {"no rows", {}, 0, 0, 0, 0, 0, 0, 0, 0},
        {"100, 200 and an unweighed row", {pesada(1, 100), pesada(2, 200), pesada(3, 0)}, 200, 300, 150, 1, 1, 100, 200,
         3},
        {"average taken in whole kilograms", {pesada(1, 100), pesada(2, 201)}, 201, 301, 150, 1, 1, 100, 201, 2},
        {"last weight is the highest ID's, not the last listed", {pesada(9, 310), pesada(4, 250)}, 310, 560, 280, 1, 1,
         250, 310, 2},
        {"no weight at all", {pesada(1, 0), pesada(2, 0)}, 0, 0, 0, 0, 0, 0, 0, 2},
    };
    for (const Caso& c : casos) {
        const StatusColeta::Figuras f = StatusColeta::calcular(c.linhas, 1, 0);
        EXPECT_EQ(f.ultimoPeso, c.ultimo) << c.nome;
        EXPECT_EQ(f.acumulado, c.acumulado) << c.nome;
        EXPECT_EQ(f.media, c.media) << c.nome;
        EXPECT_EQ(f.abaixoMedia, c.abaixo) << c.nome;
        EXPECT_EQ(f.acimaMedia, c.acima) << c.nome;
        EXPECT_EQ(f.maisLeve, c.leve) << c.nome;
        EXPECT_EQ(f.maisPesado, c.pesado) << c.nome;
        EXPECT_EQ(f.qtd, c.qtd) << c.nome;
    }
}

// Figures kept as rows arrive, are weighed again and leave agree at every step with the figures of the rows held
// then: the average moves both ways past the weights (ties with it included), the lightest, heaviest and last
// weighed rows leave, loads empty.
TEST(StatusColeta, FiguresKeptRowByRowAgreeWithTheRowsHeld)
{
    std::mt19937 sorte(46);
    std::map<qint64, Linha> linhas;
    StatusColeta::Totais totais;
    qint64 proximo = 1;
    const char* sexos[] = {"Macho", "Fêmea", ""};
    const char* noventenas[] = {"BLOQUEADA", "LIBERADA", "IMPOSSÍVEL", ""};
    for (int passo = 0; passo < 600; ++passo) {
        const int acao = int(sorte() % 10);
        // Heavy and light phases, so that the average climbs and falls over the weights already held.
        const int base = (passo / 100) % 2 ? 400 : 150;
        const int peso = sorte() % 5 == 0 ? 0 : base + int(sorte() % 60);
        if (acao < 6 || linhas.empty()) {
            const Linha l{proximo++, peso, 1 + int(sorte() % 3), sorte() % 7 != 0, sexos[sorte() % 3], "13 a 24 Meses",
                          noventenas[sorte() % 4], sorte() % 2 ? "HILTON" : "NÃO"};
            linhas[l.id] = l;
            totais.somar(StatusColeta::contar(l));
        } else {
            auto it = linhas.begin();
            std::advance(it, sorte() % linhas.size());
            totais.tirar(StatusColeta::contar(it->second));
            if (acao < 8) {
                it->second.peso = peso;   // weighed again: the old count leaves, the new one comes
                totais.somar(StatusColeta::contar(it->second));
            } else {
                linhas.erase(it);
            }
        }
        std::vector<Linha> agora;
        qint64 soma = 0;
        int pesados = 0;
        for (const auto& [id, l] : linhas) {
            agora.push_back(l);
            if (l.peso > 0) {
                soma += l.peso;
                ++pesados;
            }
        }
        const int carga = 1 + passo % 3;
        const StatusColeta::Figuras f = totais.figuras(carga, 40);
        ASSERT_EQ(StatusColeta::valores(f), StatusColeta::valores(StatusColeta::calcular(agora, carga, 40)))
            << "step " << passo;
        // The weighing figures worked out here, row by row.
        const int media = pesados ? int(soma / pesados) : 0;
        int abaixo = 0, leve = 0, pesado = 0, ultimo = 0, naCarga = 0;
        for (const Linha& l : agora) {
            naCarga += l.carga == carga;
            if (l.peso <= 0)
                continue;
            abaixo += l.peso < media;
            leve = leve ? std::min(leve, l.peso) : l.peso;
            pesado = std::max(pesado, l.peso);
            ultimo = l.peso;   // the rows come by ascending ID
        }
        ASSERT_EQ(f.media, media) << "step " << passo;
        ASSERT_EQ(f.abaixoMedia, abaixo) << "step " << passo;
        ASSERT_EQ(f.acimaMedia, pesados - abaixo) << "step " << passo;
        ASSERT_EQ(f.maisLeve, leve) << "step " << passo;
        ASSERT_EQ(f.maisPesado, pesado) << "step " << passo;
        ASSERT_EQ(f.ultimoPeso, ultimo) << "step " << passo;
        ASSERT_EQ(f.qtdCargaAtual, naCarga) << "step " << passo;
    }
}

// A sex stored with blanks around it (an older database) counts as the sex its word names.
TEST(StatusColeta, ASexCountsByItsWordWhateverBlanksStandAroundIt)
{
    const struct {
        const char* sexo;
        int conta;
    } casos[] = {{"Macho", 1}, {" Macho", 1}, {"  Macho ", 1}, {" Fêmea", 2}, {"Fêmea ", 2}, {" ", 0}, {"", 0}};
    for (const auto& k : casos) {
        Linha l = pesada(1, 300);
        l.sexo = QString::fromUtf8(k.sexo);
        EXPECT_EQ(StatusColeta::contar(l).sexo, k.conta) << "'" << k.sexo << "'";
    }
}

TEST(StatusColeta, LoadCountsAgainstTheLoadSize)
{
    const std::vector<Linha> linhas = {pesada(1, 0, 1), pesada(2, 0, 2), pesada(3, 0, 2)};
    struct Caso {
        int atual, tamanho, naCarga, faltam;
    } casos[] = {{1, 0, 1, -1}, {2, 3, 2, 1}, {3, 5, 0, 5}};
    for (const Caso& c : casos) {
        const StatusColeta::Figuras f = StatusColeta::calcular(linhas, c.atual, c.tamanho);
        EXPECT_EQ(f.qtdCargaAtual, c.naCarga) << "load " << c.atual;
        EXPECT_EQ(f.qtdCargaFaltam, c.faltam) << "load " << c.atual;
    }
    const StatusColeta::Figuras vazia = StatusColeta::calcular({}, 1, 30);
    EXPECT_EQ(vazia.qtdCargaAtual, 0);
    EXPECT_EQ(vazia.qtdCargaFaltam, 30);
}

// Counts by sex and age class, 90-day state and Hilton quota, read from a collection in the database; the
// newest extract of the farm is the one imported last.
TEST(StatusColeta, CountsOfACollectionInTheDatabase)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 2);
    for (int n : {3, 4})
        coleta::animal(c, n, [](coleta::Animal& a) { a.sexo = "Fêmea"; });
    coleta::animal(c, 5, [](coleta::Animal& a) { a.sexo = ""; });
    const int antigo = coleta::extrato(c, {1}, QDateTime(QDate(2024, 2, 1), QTime(8, 0)));
    const int novo = coleta::extrato(c, {1}, QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    coleta::extrato(c, {1}, QDateTime(QDate(2024, 3, 5), QTime(8, 0)), 11, 3);   // another farm's
    ASSERT_LT(antigo, novo);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 10));
    c.execute("update coleta set p_carga_atual = 2, p_cargas_tamanho = 3 where id_coleta = :i", {{"i", id}});
    coleta::linha(c, id, 1, 300, "13 a 24 Meses", "LIBERADA", "HILTON", 1);
    coleta::linha(c, id, 2, 0, "+36 Meses", "BLOQUEADA", "NÃO", 2);
    coleta::linha(c, id, 3, 250, "0 a 12 Meses", "IMPOSSÍVEL", "SIM", 2);
    coleta::linha(c, id, 4, 0, "25 a 36 Meses", "LIBERADA", "", 1);
    coleta::linha(c, id, 5, 0, "0 a 12 Meses", "", "", 1);

    const StatusColeta::Figuras s = StatusColeta::ler(c, id);
    EXPECT_EQ(s.qtd, 5);
    EXPECT_EQ(s.machos, 2);
    EXPECT_EQ(s.femeas, 2);   // the animal with no sex counts in the total only
    EXPECT_EQ((std::vector<int>(s.machosEra, s.machosEra + 4)), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ((std::vector<int>(s.femeasEra, s.femeasEra + 4)), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(s.liberados, 2);
    EXPECT_EQ(s.bloqueados, 1);
    EXPECT_EQ(s.impossiveis, 1);
    EXPECT_EQ(s.comHilton, 2);
    EXPECT_EQ(s.semHilton, 1);
    EXPECT_EQ(s.qtdCargaAtual, 2);
    EXPECT_EQ(s.qtdCargaFaltam, 1);
    EXPECT_EQ(s.extratoInicial, novo);
    EXPECT_EQ(s.media, 275);
    EXPECT_EQ(StatusColeta::valores(s).size(), StatusColeta::colunas().size());
}
