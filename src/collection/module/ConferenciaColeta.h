#pragma once
#include "data/FbConnection.h"
#include <QObject>
#include <QString>
#include <QVariantList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class Dataset;

// The two reconciliation lists of a collection: the collection against the registry's extract of living
// animals it chose (P_ID_EXTRATO) and the collection against the system's living animals of its producer and
// farm, each either in its form for the animals collected ("Coletados") or for those missing ("Faltam").
// The values worked out for each animal (age, age at identification, Hilton limit and quota, 90-day state)
// are measured against the collection's date and Hilton limits, as the database counts months.
namespace ConferenciaColeta {

enum class Forma { Coletados, Faltam };

struct Pedido {
    int idColeta = 0;
    Forma extrato = Forma::Coletados;
    Forma sistema = Forma::Coletados;
};

struct Resultado {
    quint64 numero = 0;         // which request this answers
    Pedido pedido;
    bool ok = true;
    QString erro;               // why the lists could not be made
    std::vector<QVariantList> extrato;   // rows in the order of colunasExtrato()
    std::vector<QVariantList> sistema;   // rows in the order of colunasSistema()
};

struct Coluna {
    QString nome;
    FieldType tipo;
    QString rotulo;
};
const std::vector<Coluna>& colunasExtrato();
const std::vector<Coluna>& colunasSistema();
void definirTabelaExtrato(Dataset& tabela);
void definirTabelaSistema(Dataset& tabela);

// Both lists of a request, read on the connection given (DbError on failure).
Resultado executar(FbConnection& conexao, const Pedido& pedido);

} // namespace ConferenciaColeta

// Runs the reconciliation lists on a thread of its own with a connection of its own, so that the interface
// thread never waits for them and never shares its connection. Requests are coalesced: while one runs, only
// the newest waiting request is kept, and a result that a newer request overtook is dropped. Results come
// back as values, through `concluida`, on the thread that made this object.
class ConferenciaEmSegundoPlano : public QObject {
    Q_OBJECT
public:
    explicit ConferenciaEmSegundoPlano(const ConnectionParams& params, QObject* parent = nullptr);
    ~ConferenciaEmSegundoPlano() override;   // waits for a run under way

    // Asks for both lists; returns the request's number (increasing).
    quint64 solicitar(const ConferenciaColeta::Pedido& pedido);
    quint64 ultimaSolicitacao() const;
    // Runs finished, delivered or dropped (for tests and measurements).
    quint64 execucoes() const;

Q_SIGNALS:
    void concluida(const ConferenciaColeta::Resultado& resultado);

private:
    void laco();
    void entregar(ConferenciaColeta::Resultado resultado);

    ConnectionParams m_params;
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    std::optional<ConferenciaColeta::Pedido> m_pendente;
    quint64 m_numero = 0;          // last request made
    quint64 m_numeroPendente = 0;
    quint64 m_execucoes = 0;
    bool m_parar = false;
    std::thread m_thread;
};
