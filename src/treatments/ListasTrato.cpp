#include "ListasTrato.h"
#include <algorithm>

bool ListasTrato::adicionarAnimal(const Animal& animal, bool somenteListados)
{
    if (!m_animais.emplace(animal.nroSisbov, animal).second)
        return false;
    darProdutos(animal.nroSisbov, somenteListados);
    return true;
}

bool ListasTrato::removerAnimal(qint64 nroSisbov, bool comTratos)
{
    if (m_animais.erase(nroSisbov) == 0)
        return false;
    if (comTratos)
        m_tratos.remove(nroSisbov);
    return true;
}

void ListasTrato::removerProduto(int indice)
{
    if (indice >= 0 && indice < m_produtos.size())
        m_produtos.removeAt(indice);
}

void ListasTrato::darProdutos(qint64 nroSisbov, bool somenteListados)
{
    if (!temAnimal(nroSisbov))
        return;
    QList<Produto>& tratos = m_tratos[nroSisbov];
    if (somenteListados)
        tratos.clear();
    for (const Produto& p : m_produtos) {
        const bool tem = std::any_of(tratos.cbegin(), tratos.cend(), [&](const Produto& t) { return t.id == p.id; });
        if (!tem)
            tratos.append(p);
    }
    if (tratos.isEmpty())
        m_tratos.remove(nroSisbov);
}

int ListasTrato::darProdutosATodos(bool somenteListados)
{
    for (const auto& a : m_animais)
        darProdutos(a.first, somenteListados);
    return int(m_animais.size());
}

int ListasTrato::darProdutosAosManejos(int inicial, int final_, bool somenteListados)
{
    int n = 0;
    for (const auto& a : m_animais)
        if (a.second.manejo >= inicial && a.second.manejo <= final_) {
            darProdutos(a.first, somenteListados);
            ++n;
        }
    return n;
}

void ListasTrato::removerTrato(qint64 nroSisbov, int indice)
{
    auto it = m_tratos.find(nroSisbov);
    if (it == m_tratos.end() || indice < 0 || indice >= it->size())
        return;
    it->removeAt(indice);
    if (it->isEmpty())
        m_tratos.erase(it);
}

int ListasTrato::animaisSemTratos() const
{
    int n = 0;
    for (const auto& a : m_animais)
        if (m_tratos.value(a.first).isEmpty())
            ++n;
    return n;
}

int ListasTrato::quantidadeTratos() const
{
    int n = 0;
    for (const auto& a : m_animais)
        n += int(m_tratos.value(a.first).size());
    return n;
}

QList<TratamentoAnimais::Linha> ListasTrato::linhas() const
{
    QList<TratamentoAnimais::Linha> out;
    out.reserve(quantidadeTratos());
    for (const auto& a : m_animais) {
        const auto it = m_tratos.constFind(a.first);
        if (it == m_tratos.cend())
            continue;
        for (const Produto& p : *it)
            out.append({a.first, p.id});
    }
    return out;
}

void ListasTrato::carregar(const TratamentoAnimais::Conteudo& conteudo)
{
    limpar();
    for (const Animal& a : conteudo.animais)
        m_animais.emplace(a.nroSisbov, a);
    for (const auto& [numero, produto] : conteudo.tratos)
        m_tratos[numero].append(produto);
}

void ListasTrato::limpar()
{
    m_animais.clear();
    m_produtos.clear();
    m_tratos.clear();
}
