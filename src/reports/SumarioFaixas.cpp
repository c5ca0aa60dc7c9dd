/*
 * Groups the animals into weight or age classes and writes them to a table. porFaixa or porMes
 * builds the classes and counts each animal once through somar. fechar then sums each class and
 * appends the totals row. criarTabela defines the columns, and preencher writes the rows by
 * matching each field's title to a Linha member. criarTabela must run before preencher, because
 * the titles it gives are what preencher reads.
 */
#include "SumarioFaixas.h"
#include "core/ChaveCadastro.h"
#include "data/Dataset.h"
#include <algorithm>
#include <limits>

namespace SumarioFaixas {

namespace {

// An animal whose sex starts with neither M nor F adds to no count or weight, so it is missing
// both from its class and from the totals.
void somar(Linha& l, const Animal& a)
{
    const QString sexo = ChaveCadastro::semBrancos(a.sexo);   // by its word, whatever blanks stand before it
    if (sexo.startsWith(QLatin1Char('M'))) {
        ++l.totalMachos;
        l.pesosMachos += a.peso;
    } else if (sexo.startsWith(QLatin1Char('F'))) {
        ++l.totalFemeas;
        l.pesosFemeas += a.peso;
    }
}

// Each class's totals from its sexes, and the totals row after the classes.
QList<Linha> fechar(QList<Linha> classes)
{
    // The totals row keeps inicio and fim null, so it shows no class bounds.
    Linha total;
    for (Linha& l : classes) {
        l.totalAnimais = l.totalMachos + l.totalFemeas;
        l.totalPeso = l.pesosMachos + l.pesosFemeas;
        total.totalAnimais += l.totalAnimais;
        total.totalMachos += l.totalMachos;
        total.totalFemeas += l.totalFemeas;
        total.totalPeso += l.totalPeso;
        total.pesosMachos += l.pesosMachos;
        total.pesosFemeas += l.pesosFemeas;
    }
    classes << total;
    return classes;
}

} // namespace

QString faixaInvalida(int faixa)
{
    if (faixa >= 1)
        return {};
    return QStringLiteral("A faixa de pesos deve ser de pelo menos 1 KG (informado: %1).").arg(faixa);
}

QList<Linha> porFaixa(const QList<Animal>& animais, int inicio, int faixa)
{
    if (animais.isEmpty() || faixa < 1)
        return {};
    inicio = std::max(0, inicio);
    int maior = 0;
    for (const Animal& a : animais)
        maior = std::max(maior, std::min(a.valor, kMaiorValor));
    // Classes are faixa+1 values wide with both ends included. With inicio 100 and faixa 49 they
    // run 100–149, 150–199 and so on, and an animal of 175 falls at (175-100)/50 = 1, the second
    // class. qint64 keeps i + passo from overflowing int.
    const qint64 passo = qint64(faixa) + 1;
    QList<Linha> classes;
    // If the highest value is below inicio, no class is made and only an all-zero totals row comes
    // back.
    for (qint64 i = inicio; i <= maior; i += passo) {
        Linha l;
        l.inicio = int(i);
        l.fim = int(std::min<qint64>(i + faixa, std::numeric_limits<int>::max()));
        classes << l;
    }
    for (const Animal& a : animais) {
        if (a.valor < inicio || a.valor > kMaiorValor)
            continue;
        const qint64 indice = (a.valor - inicio) / passo;
        if (indice < classes.size())
            somar(classes[indice], a);
    }
    return fechar(classes);
}

QList<Linha> porMes(const QList<Animal>& animais)
{
    // menor and maior start outside the valid range, so a maior still below 0 afterwards means no
    // animal had an age in 0..kMaiorValor.
    int menor = kMaiorValor, maior = -1;
    for (const Animal& a : animais)
        if (a.valor >= 0 && a.valor <= kMaiorValor) {
            menor = std::min(menor, a.valor);
            maior = std::max(maior, a.valor);
        }
    if (maior < 0)
        return {};
    // There is one class per month, empty months included: ages 3 and 6 give four classes, 3 to 6,
    // each with fim left null.
    QList<Linha> classes(maior - menor + 1);
    for (int m = menor; m <= maior; ++m)
        classes[m - menor].inicio = m;
    for (const Animal& a : animais)
        if (a.valor >= menor && a.valor <= maior)
            somar(classes[a.valor - menor], a);
    return fechar(classes);
}

void criarTabela(Dataset& tabela, const QStringList& colunas)
{
    tabela.close();
    tabela.clearFieldDefs();
    for (const QString& c : colunas) {
        // The three weight sums are qint64 in Linha, so they get a BigInt column, while the counts
        // fit Integer.
        const bool peso = c == "TotalPeso" || c == "PesosMachos" || c == "PesosFemeas";
        tabela.addFieldDef(c, peso ? FieldType::BigInt : FieldType::Integer, 0, c);   // titled as named
    }
    tabela.open();
    for (const QString& c : colunas)
        if (c == "TotalPeso" || c == "PesosMachos" || c == "PesosFemeas")
            tabela.fieldByName(c).displayFormat = QStringLiteral("0.00");
}

void preencher(Dataset& tabela, const QList<Linha>& linhas)
{
    tabela.emptyTable();
    const QList<Field*> campos = tabela.fields();
    for (const Linha& l : linhas) {
        QVariantList valores;
        for (const Field* f : campos) {
            // Columns are matched by their title, which criarTabela sets to the column name; a
            // column with any other title is written null.
            const QString n = f->displayLabel();
            if (n == "Inicio" || n == "Idade")
                valores << l.inicio;
            else if (n == "Fim")
                valores << l.fim;
            else if (n == "TotalAnimais")
                valores << l.totalAnimais;
            else if (n == "TotalPeso")
                valores << l.totalPeso;
            else if (n == "TotalMachos")
                valores << l.totalMachos;
            else if (n == "PesosMachos")
                valores << l.pesosMachos;
            else if (n == "TotalFemeas")
                valores << l.totalFemeas;
            else if (n == "PesosFemeas")
                valores << l.pesosFemeas;
            else
                valores << QVariant();
        }
        tabela.appendRecord(valores);
    }
    tabela.first();
}

} // namespace SumarioFaixas
