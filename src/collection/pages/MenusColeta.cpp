/*
 * Builds the three context-menu tables and decides, from the current rows of the collection grid,
 * the tag stock and the re-identified list, which of their entries are enabled. Each table is a
 * static list built on its first call. `montar` turns a table into named actions, and
 * `habilitadas` and `habilitar` run each entry's rule against a `Selecao`. Every rule reads the
 * current row's columns through `texto` and `temLinha`, so the answers hold only while the
 * datasets stay on the rows the caller selected.
 */
#include "MenusColeta.h"
#include "data/Dataset.h"
#include <QAction>
#include <QMenu>

namespace MenusColeta {

namespace {

// Reads a column of the current row as trimmed text. A missing column gives an empty string, so a
// rule on an absent column comes out false instead of failing.
QString texto(const Dataset* d, const char* coluna)
{
    const Field* f = d->findField(QString::fromLatin1(coluna));
    return f ? f->value().toString().trimmed() : QString();
}

// The collection grid's row, as the grid's own menu reads it.
bool linha(const Selecao& s) { return temLinha(s.grade); }
// Only a positive whole number counts as a weight: "0", "" or text that is not a number give toInt
// 0, and "Remover Peso" stays disabled.
bool peso(const Selecao& s) { return linha(s) && texto(s.grade, "PESO").toInt() > 0; }
bool cadastrado(const Selecao& s) { return marcada(s.grade, "CADASTRADO"); }
bool alterado(const Selecao& s) { return marcada(s.grade, "ALTERADO"); }
bool reidentificado(const Selecao& s) { return marcada(s.grade, "REIDENTIFICADO"); }
bool chipAtivo(const Selecao& s) { return linha(s) && !texto(s.grade, "CHIP_ATIVO").isEmpty(); }
// The row carries none of the three flags. For example, a row with ALTERADO 'S' disables Excluir,
// Alterar and Reidentificar.
bool intocado(const Selecao& s) { return linha(s) && !cadastrado(s) && !alterado(s) && !reidentificado(s); }
// Exactly this one flag must be set: a row that is both registered and altered gets neither
// "Cancelar Cadastro" nor "Corrigir Cadastro".
bool soCadastrado(const Selecao& s) { return cadastrado(s) && !alterado(s) && !reidentificado(s); }
bool soAlterado(const Selecao& s) { return alterado(s) && !cadastrado(s) && !reidentificado(s); }
// A chip link made in this collection: by the reader on this row, or carried to the new number by its
// re-identification.
bool chipDaColeta(const Selecao& s) { return marcada(s.grade, "RFID_VINCULADO") || (reidentificado(s) && chipAtivo(s)); }

// Only the stock row is checked here; the grid's row plays no part in registering a number from
// stock.
bool cadastrarDoEstoque(const Selecao& s) { return estoqueDisponivel(s.estoque); }
bool reidentificarComEstoque(const Selecao& s) { return estoqueDisponivel(s.estoque) && podeReidentificar(s.grade); }
bool cancelarCadastroDoEstoque(const Selecao& s)
{
    // The stock number is marked in use ('USO'), and the grid holds a row of that same number
    // flagged as registered.
    return temLinha(s.estoque) && texto(s.estoque, "UTILIZADO") == QLatin1String("USO") &&
           linhaCadastradaDoEstoque(s.grade, s.estoque) >= 0;
}
bool listaReidentificados(const Selecao& s) { return temLinha(s.reidentificados); }

} // namespace

const QList<Entrada>& grade()
{
    // Built once, on the first call. The order of the entries is the order of the menu, because
    // montar appends them in table order.
    static const QList<Entrada> t = {
        {"mniMaisInformaes1", "Mais Informações", linha},
        {"mniRemoverPeso1", "Remover Peso", peso},
        {"mniRemoverChip1", "Remover Chip", chipDaColeta},
        {"D1", "Desvincular Chip", chipAtivo},
        {"mniExcluir1", "Excluir", intocado},
        {"mniCancelarCadastro1", "Cancelar Cadastro", soCadastrado},
        {"mniCorrigirCadastro1", "Corrigir Cadastro", soCadastrado},
        {"mniAlterar1", "Alterar", intocado},
        {"mniCancelarAlterao1", "Cancelar Alteração", soAlterado},
        {"mniReidentificar1", "Reidentificar", intocado},
        {"mniCancelarReidentificao1", "Cancelar Reidentificação", reidentificado},
    };
    return t;
}

const QList<Entrada>& estoque()
{
    static const QList<Entrada> t = {
        {"mniCadastrarAnimalcomEsteNmerodeBrinco1", "Cadastrar Animal com Este Número de Brinco", cadastrarDoEstoque},
        {"mniReidentificarcomEstenmero1", "Reidentificar com Este número!", reidentificarComEstoque},
        {"mniCancelaresteCadastro1", "Cancelar este Cadastro", cancelarCadastroDoEstoque},
    };
    return t;
}

const QList<Entrada>& reidentificados()
{
    static const QList<Entrada> t = {
        {"mniCancelarestaReidentificao1", "Cancelar esta Reidentificação", listaReidentificados},
    };
    return t;
}

// Appends one action per entry. Keys are object names, so a name that appears twice keeps only its
// last action in the hash, while both entries stay in the menu.
QHash<QString, QAction*> montar(QMenu* menu, const QList<Entrada>& tabela)
{
    QHash<QString, QAction*> r;
    for (const Entrada& e : tabela) {
        QAction* a = menu->addAction(QString::fromUtf8(e.texto));
        a->setObjectName(QString::fromLatin1(e.objeto));
        r.insert(a->objectName(), a);
    }
    return r;
}

// Computes the enabled state without touching any action, by running each entry's rule on the
// selection.
QHash<QString, bool> habilitadas(const QList<Entrada>& tabela, const Selecao& selecao)
{
    QHash<QString, bool> r;
    for (const Entrada& e : tabela)
        r.insert(QString::fromLatin1(e.objeto), e.habilitada(selecao));
    return r;
}

// Entries whose names are not in `acoes` are skipped, so a hash built from another table only
// affects the names the two tables share.
void habilitar(const QHash<QString, QAction*>& acoes, const QList<Entrada>& tabela, const Selecao& selecao)
{
    for (const Entrada& e : tabela)
        if (QAction* a = acoes.value(QString::fromLatin1(e.objeto)))
            a->setEnabled(e.habilitada(selecao));
}

// Every rule passes through this test, so a null, closed, empty or unpositioned dataset disables
// all the entries that depend on it.
bool temLinha(const Dataset* d) { return d && d->active() && !d->isEmpty() && d->row() >= 0; }

bool marcada(const Dataset* grade, const char* coluna)
{
    // The match is exact after trimming: a lowercase "s" does not count as set.
    return temLinha(grade) && texto(grade, coluna) == QLatin1String("S");
}

bool podeReidentificar(const Dataset* grade)
{
    return temLinha(grade) && !marcada(grade, "CADASTRADO") && !marcada(grade, "REIDENTIFICADO");
}

bool estoqueDisponivel(const Dataset* estoque)
{
    return temLinha(estoque) && texto(estoque, "UTILIZADO") == QLatin1String("CERT");
}

int linhaCadastradaDoEstoque(const Dataset* grade, const Dataset* estoque)
{
    // Returns -1 without searching when there is no stock row or no usable grid, or when the grid
    // has no CADASTRADO column.
    if (!temLinha(estoque) || !grade || !grade->active() || grade->isEmpty() || !grade->findField("CADASTRADO"))
        return -1;
    // Searches on the number and the flag together. A grid row with the same number that is not
    // flagged registered does not match.
    return grade->find("NRO_SISBOV;CADASTRADO", {estoque->value("NRO_SISBOV"), QStringLiteral("S")});
}

} // namespace MenusColeta
