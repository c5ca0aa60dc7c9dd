#pragma once
#include <QString>
#include <QVariantMap>
#include <optional>

class FbConnection;

// The tag-number stock of a collection's farm and producer: the numbers of the requests made for that farm
// and producer, found by number range, request and use state.
namespace EstoqueColeta {

enum class Situacao { Todos, Usados, Disponiveis, Cancelados };   // the order of "Situação"

struct Filtro {
    int propriedade = 0;
    int proprietario = 0;
    QString inicial;      // "Sisbov/Manejo Inicial" as typed (digits and blanks)
    QString final_;       // "Sisbov/Manejo Final"
    QString solicitacao;  // "Solicitação" ("" for any)
    Situacao situacao = Situacao::Disponiveis;
};

struct Consulta {
    QString sql;
    QVariantMap parametros;
    QString erro;         // not empty: the search must not run; the user is told this
    bool trocar = false;  // the two full numbers were typed greater first: the boxes are swapped
};

// The statement of the search. The farm and producer's requests are read first and their numbers reached
// through the request index, so a search costs what those requests hold, not the whole herd. A range applies
// when both boxes are filled: two full numbers (15 digits) compare as numbers, fewer digits compare as text
// with the digits that end at digit 14 (the management number and the digits before it). Every typed value
// is bound, never written into the statement.
Consulta montar(const Filtro& filtro);

// The use state ('CERT', 'USO', 'CANC') of a number of the farm and producer's stock; none when the number is
// not theirs (or does not exist).
std::optional<QString> situacao(FbConnection& conexao, int propriedade, int proprietario, qint64 numero);

} // namespace EstoqueColeta
