#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class FbConnection;

// The collection search's reads and its maintenance writes: the search statement built from the filter boxes
// (every typed value bound), deleting a collection, changing its purpose and changing its date. Each write is
// one transaction; a failure or a refusal throws DbError with the sentence to show and changes nothing.
namespace PesquisaColeta {

// The filter boxes as the user left them. Empty texts and invalid dates are filters not given.
struct Filtros {
    QString codProprietario, nomeProprietario;
    QString codPropriedade, idSisbov, nomePropriedade;
    QString numeroInicial, numeroFinal;   // digits and blanks
    QDate inicio, fim;
    QString status = "Ativas";            // "Ativas", "Canceladas", "Sem Status", "Indiferente", "Sem Animais"
    bool ocultarVazias = true;
};

struct Consulta {
    QString sql;
    QVariantMap parametros;
};

// The statement of the collections found. Swaps the two dates when given in reverse, and the two numbers
// when both hold 15 digits in reverse (the screen shows the boxes swapped). DbError "Tamanhos dos Números
// Sisbov são Diferentes, revise!" when the two number boxes differ in length.
Consulta montar(Filtros& filtros);

// The animals of one collection for the lower grid (parameter :ID_COLETA), newest read first.
QString sqlAnimais();

// The rows the delete question's refusals are read from; "" when the collection may be deleted.
QString recusaExclusao(FbConnection& conexao, int idColeta);

// Deletes a collection and its rows, after checking again, inside the transaction, that no communication,
// registration, alteration or re-identification holds it (the refusal's text is the DbError's message). The
// animals it moved to other lots go back to the lots they had before (DesfazerColeta::desfazerMovimentosLote),
// and are named in the refusal when they were moved again since.
void excluir(FbConnection& conexao, int idColeta);

// The collection's purpose (at most 20 characters: a longer one is refused, not cut).
void alterarFinalidade(FbConnection& conexao, int idColeta, const QString& finalidade);

// The collection's date and everything that carries it: its rows' reading time, the identification date of its
// animals (registration batches and ANIMAIS), its re-identification batches and the new numbers they gave.
void alterarData(FbConnection& conexao, int idColeta, const QDate& data);

} // namespace PesquisaColeta
