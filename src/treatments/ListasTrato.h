#pragma once
#include "TratamentoAnimais.h"
#include <QHash>
#include <QList>
#include <map>

// The three lists of the treatment form without their grids: the animals to treat (one row per animal, in
// number order), the products to give, and the products each animal has been given (in the order given).
//
// An animal's products outlive its removal from the animal list: they are neither shown nor saved while it is
// out, and come back if it is added again. Every operation works on the animals it names: giving the list
// to all animals or to a range of them grows with the animal list and the product list, nothing else.
class ListasTrato {
public:
    using Animal = TratamentoAnimais::Animal;
    using Produto = TratamentoAnimais::Produto;

    // ---- the animals
    // Adds the animal (false when it was already listed: it is then left as it was, products included) and
    // gives it the product list, whatever the "apply" choice; with `somenteListados` it ends with exactly
    // the listed products.
    bool adicionarAnimal(const Animal& animal, bool somenteListados);
    // Removes the animal from the list; its products stay aside (see above) unless `comTratos`.
    bool removerAnimal(qint64 nroSisbov, bool comTratos);
    bool temAnimal(qint64 nroSisbov) const { return m_animais.count(nroSisbov) > 0; }
    const std::map<qint64, Animal>& animais() const { return m_animais; }
    int quantidadeAnimais() const { return int(m_animais.size()); }

    // ---- the products to give
    void adicionarProduto(const Produto& produto) { m_produtos.append(produto); }
    void removerProduto(int indice);
    const QList<Produto>& produtos() const { return m_produtos; }

    // ---- what each animal was given
    // Gives the product list to a listed animal: each listed product it lacks, once (a product listed twice
    // is given once); with `somenteListados` its other products are taken away first.
    void darProdutos(qint64 nroSisbov, bool somenteListados);
    // The same for every listed animal, and for the listed animals whose management number lies between the
    // two given (both included); returns how many animals got the list.
    int darProdutosATodos(bool somenteListados);
    int darProdutosAosManejos(int inicial, int final_, bool somenteListados);
    QList<Produto> tratosDe(qint64 nroSisbov) const { return m_tratos.value(nroSisbov); }
    void removerTrato(qint64 nroSisbov, int indice);
    // The listed animals with no product, and the product rows of the listed animals.
    int animaisSemTratos() const;
    int quantidadeTratos() const;

    // The rows to save: the listed animals in number order, each one's products in the order given.
    QList<TratamentoAnimais::Linha> linhas() const;

    // An event opened again: its animals and rows.
    void carregar(const TratamentoAnimais::Conteudo& conteudo);
    void limpar();

private:
    std::map<qint64, Animal> m_animais;
    QList<Produto> m_produtos;
    QHash<qint64, QList<Produto>> m_tratos;
};
