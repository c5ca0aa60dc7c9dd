#include "ConferenciaColeta.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/FbStatement.h"
#include "registers/animals/PesquisaAnimais.h"
#include <new>

namespace ConferenciaColeta {

namespace {

using T = FieldType;

// The system's list: the animal and the values worked out from its dates.
const std::vector<Coluna> kSistema = {
    {"NRO_SISBOV", T::BigInt, "Nº Sisbov"},
    {"MANEJO", T::String, "Manejo"},
    {"RACA", T::String, "Raça"},
    {"SEXO", T::String, "Sexo"},
    {"DATA_NASCIMENTO", T::Date, "Nascimento"},
    {"DATA_INCLUSAO", T::Date, "Inclusão"},
    {"DATA_IDENTIFICACAO", T::Date, "Identificação"},
    {"DATA_LIBERACAO", T::Date, "Liberação"},
    {"LIMITE_HILTON", T::Date, "Limite Hilton"},
    {"IDADE", T::Integer, "Idade"},
    {"IDADE_IDENTIFICADO", T::Integer, "Identificado"},
    {"NOVENTENA", T::String, "Noventena"},
    {"HILTON", T::String, "Hilton"},
};

// The extract's list: its extract, the same columns from the extract, then those after the management number
// again from the system, named with "_C" and captioned with "*".
std::vector<Coluna> listaDoExtrato()
{
    std::vector<Coluna> r{{"ID_EXTRATO", T::Integer, ""}};
    r.insert(r.end(), kSistema.begin(), kSistema.end());
    for (auto it = kSistema.begin() + 2; it != kSistema.end(); ++it)
        r.push_back({it->nome + "_C", it->tipo, it->rotulo + "*"});
    return r;
}
const std::vector<Coluna> kExtrato = listaDoExtrato();

// The extract's columns (ea) then the system's (a), in this order. A sex is listed by its word, without the blanks
// an older database may have left around it, so both sides are compared as they are shown.
const char* const kColunasExtrato =
    "select ea.ID_EXTRATO, ea.NRO_SISBOV, ea.MANEJO, ea.RACA, trim(ea.SEXO), ea.DATA_NASCIMENTO, ea.DATA_INCLUSAO,\n"
    "       ea.DATA_IDENTIFICACAO, ea.DATA_LIBERACAO,\n"
    "       a.RACA, trim(a.SEXO), a.DATA_NASC, a.DATA_INCLUSAO, a.DATA_IDENTIFICACAO, a.DATA_LIBERACAO\n";
// The collected animals found in the chosen extract (of the collection's producer and farm) and alive here:
// each collection row looks its number up in the extract's index.
const char* const kExtratoColetados =
    "from COLETA_ANIMAIS ca\n"
    "join EXTRATOS_ANIMAIS ea on ea.NRO_SISBOV = ca.NRO_SISBOV\n"
    "join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV\n"
    "where ca.ID_COLETA = :COLETA and ea.ID_EXTRATO + 0 = :EXTRATO and ea.COD_PROPRIEDADE = :PROPRIEDADE\n"
    "  and ea.COD_PROPRIETARIO = :PROPRIETARIO and a.STATUS = 1\n"
    "order by ea.NRO_SISBOV";
// The extract's animals alive at the collection's producer and farm that the collection has not read.
const char* const kExtratoFaltam =
    "from EXTRATOS_ANIMAIS ea\n"
    "join ANIMAIS a on a.NRO_SISBOV = ea.NRO_SISBOV\n"
    "where ea.ID_EXTRATO = :EXTRATO and a.COD_PROPRIEDADE = :PROPRIEDADE and a.COD_PROPRIETARIO = :PROPRIETARIO\n"
    "  and a.STATUS = 1\n"
    "  and not exists (select 1 from COLETA_ANIMAIS ca where ca.ID_COLETA = :COLETA and ca.NRO_SISBOV = ea.NRO_SISBOV)\n"
    "order by ea.NRO_SISBOV";
const char* const kColunasSistema =
    "select a.NRO_SISBOV, a.MANEJO, a.RACA, trim(a.SEXO), a.DATA_NASC, a.DATA_INCLUSAO, a.DATA_IDENTIFICACAO,\n"
    "       a.DATA_LIBERACAO\n";
const char* const kSistemaColetados =
    "from COLETA_ANIMAIS ca\n"
    "join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV\n"
    "where ca.ID_COLETA = :COLETA and a.COD_PROPRIEDADE = :PROPRIEDADE and a.COD_PROPRIETARIO = :PROPRIETARIO\n"
    "  and a.STATUS = 1\n"
    "order by a.NRO_SISBOV";
const char* const kSistemaFaltam =
    "from ANIMAIS a\n"
    "where a.COD_PROPRIETARIO = :PROPRIETARIO and a.COD_PROPRIEDADE = :PROPRIEDADE and a.STATUS + 0 = 1\n"
    "  and not exists (select 1 from COLETA_ANIMAIS ca where ca.ID_COLETA = :COLETA and ca.NRO_SISBOV = a.NRO_SISBOV)\n"
    "order by a.NRO_SISBOV";

QVariant dataOuNulo(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// LIMITE_HILTON, IDADE, IDADE_IDENTIFICADO, NOVENTENA and HILTON of one set of dates.
void calculadas(QVariantList& saida, const QVariant& nascimento, const QVariant& identificacao,
                const QVariant& liberacao, const PesquisaAnimais::Parametros& par)
{
    PesquisaAnimais::Entrada e;
    e.nascimento = nascimento.toDate();
    e.identificacao = identificacao.toDate();
    e.liberacao = liberacao.toDate();
    const PesquisaAnimais::Calculados c = PesquisaAnimais::calcular(e, {}, par);
    saida << dataOuNulo(c.limiteHilton) << (c.idade ? QVariant(*c.idade) : QVariant())
          << (c.idadeIdentificado ? QVariant(*c.idadeIdentificado) : QVariant()) << c.noventena << c.hilton;
}

void definir(Dataset& tabela, const std::vector<Coluna>& colunas)
{
    tabela.close();
    tabela.clearFieldDefs();
    for (const Coluna& c : colunas)
        tabela.addFieldDef(c.nome, c.tipo, c.tipo == T::String ? 31 : 0, c.rotulo);
    tabela.open();
}

} // namespace

const std::vector<Coluna>& colunasExtrato() { return kExtrato; }
const std::vector<Coluna>& colunasSistema() { return kSistema; }
void definirTabelaExtrato(Dataset& tabela) { definir(tabela, kExtrato); }
void definirTabelaSistema(Dataset& tabela) { definir(tabela, kSistema); }

Resultado executar(FbConnection& conexao, const Pedido& pedido)
{
    Resultado r;
    r.pedido = pedido;
    const QList<QVariantList> c = conexao.rows(
        "select DATA, COD_PROPRIEDADE, COD_PROPRIETARIO, P_ID_EXTRATO, P_HILTON_IDENTIFICADO, P_HILTON_IDADE "
        "from COLETA where ID_COLETA = :ID",
        {{"ID", pedido.idColeta}});
    if (c.isEmpty())
        throw DbError(QStringLiteral("A coleta %1 não existe mais.").arg(pedido.idColeta));
    const QVariantList& col = c.first();
    PesquisaAnimais::Parametros par;
    par.dataBase = col.value(0).toDate();
    par.identificado = col.value(4).isNull() ? 10 : col.value(4).toInt();
    par.idadeMaxima = col.value(5).isNull() ? 24 : col.value(5).toInt();
    QVariantMap params{{"COLETA", pedido.idColeta}, {"PROPRIEDADE", col.value(1)}, {"PROPRIETARIO", col.value(2)},
                       {"EXTRATO", col.value(3).isNull() ? QVariant(0) : col.value(3)}};

    {
        FbStatement st(conexao, QString::fromLatin1(kColunasExtrato) +
                                    QString::fromLatin1(pedido.extrato == Forma::Coletados ? kExtratoColetados
                                                                                          : kExtratoFaltam));
        st.setParams(params);
        st.query([&](QVariantList& l) {
            QVariantList s;
            s.reserve(int(kExtrato.size()));
            for (int i = 0; i < 9; ++i)
                s << l.at(i);
            calculadas(s, l.at(5), l.at(7), l.at(8), par);
            s << l.at(9) << l.at(10) << l.at(11) << l.at(12) << l.at(13) << l.at(14);
            calculadas(s, l.at(11), l.at(13), l.at(14), par);
            r.extrato.push_back(std::move(s));
            return true;
        });
    }
    {
        FbStatement st(conexao, QString::fromLatin1(kColunasSistema) +
                                    QString::fromLatin1(pedido.sistema == Forma::Coletados ? kSistemaColetados
                                                                                          : kSistemaFaltam));
        st.setParams(params);
        st.query([&](QVariantList& l) {
            QVariantList s;
            s.reserve(int(kSistema.size()));
            for (int i = 0; i < 8; ++i)
                s << l.at(i);
            calculadas(s, l.at(4), l.at(6), l.at(7), par);
            r.sistema.push_back(std::move(s));
            return true;
        });
    }
    return r;
}

} // namespace ConferenciaColeta

// ------------------------------------------------------------------------------------------ the worker

ConferenciaEmSegundoPlano::ConferenciaEmSegundoPlano(const ConnectionParams& params, QObject* parent)
    : QObject(parent), m_params(params)
{
    m_thread = std::thread([this] { laco(); });
}

ConferenciaEmSegundoPlano::~ConferenciaEmSegundoPlano()
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_parar = true;
    }
    m_cond.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

quint64 ConferenciaEmSegundoPlano::solicitar(const ConferenciaColeta::Pedido& pedido)
{
    quint64 n;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        n = ++m_numero;
        m_pendente = pedido;   // a request still waiting is replaced: only the newest matters
        m_numeroPendente = n;
    }
    m_cond.notify_all();
    return n;
}

quint64 ConferenciaEmSegundoPlano::ultimaSolicitacao() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_numero;
}

quint64 ConferenciaEmSegundoPlano::execucoes() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_execucoes;
}

void ConferenciaEmSegundoPlano::laco()
{
    // The connection is made, used and closed on this thread only.
    std::unique_ptr<FbConnection> conexao;
    for (;;) {
        ConferenciaColeta::Pedido pedido;
        quint64 numero = 0;
        {
            std::unique_lock<std::mutex> l(m_mutex);
            m_cond.wait(l, [this] { return m_parar || m_pendente.has_value(); });
            if (m_parar)
                break;
            pedido = *m_pendente;
            numero = m_numeroPendente;
            m_pendente.reset();
        }
        ConferenciaColeta::Resultado r;
        try {
            if (!conexao) {
                conexao = std::make_unique<FbConnection>();
                conexao->setParams(m_params);
            }
            if (!conexao->isOpen())
                conexao->open();
            r = ConferenciaColeta::executar(*conexao, pedido);
        } catch (const DbError& e) {
            r = {};
            r.pedido = pedido;
            r.ok = false;
            r.erro = e.message();
            // A broken connection is made again for the next run.
            conexao.reset();
        } catch (const std::bad_alloc&) {
            r = {};
            r.pedido = pedido;
            r.ok = false;
            r.erro = QStringLiteral("Não há memória suficiente para montar as listas de conferência.");
        }
        r.numero = numero;
        {
            std::lock_guard<std::mutex> l(m_mutex);
            ++m_execucoes;
            if (numero != m_numero)
                continue;   // overtaken by a newer request: its own run will answer
        }
        entregar(std::move(r));
    }
    conexao.reset();
}

void ConferenciaEmSegundoPlano::entregar(ConferenciaColeta::Resultado resultado)
{
    auto r = std::make_shared<ConferenciaColeta::Resultado>(std::move(resultado));
    // Queued to this object's thread; dropped there too when a newer request came in the meantime.
    QMetaObject::invokeMethod(
        this,
        [this, r] {
            if (r->numero == ultimaSolicitacao())
                Q_EMIT concluida(*r);
        },
        Qt::QueuedConnection);
}
