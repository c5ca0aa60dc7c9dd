/*
 * Checks a parsed extract of living animals against the database and can write the outcome as a
 * workbook. semConferencia links each extract animal to its producer by farm id and CGC. conferir
 * starts from that result and then works in order: it finds each producer's farm and owner pair,
 * compares animals with their ANIMAIS rows, appends the living database animals the extract omits,
 * and fills the history columns through batched queries by number. Animals point to producers by
 * index, so produtores must keep its order once animals are added. gravarPlanilha turns a
 * Resultado into one sheet per producer.
 */
#include "ConferenciaExtrato.h"
#include "PlanilhaExtratoVivos.h"
#include "core/ChaveCadastro.h"
#include "data/DisplayFormat.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <QHash>
#include <QSet>
#include <numeric>

using ParserExtrato::AnimalExtrato;
using ParserExtrato::ResultadoExtrato;

namespace ConferenciaExtrato {

namespace {

// Numbers per statement, well under the 1,500 values the engine takes in a list. A last, shorter batch is padded
// with its own last number, so one prepared statement serves every batch.
constexpr int kLote = 250;

// Runs `sql` (holding "%1" where the list of numbers goes) over the numbers in batches; each row goes to `linha`.
void emLotes(FbConnection& c, const QString& sql, const std::vector<qint64>& numeros, const QVariantMap& fixos,
             const std::function<void(const QVariantList&)>& linha)
{
    // Returning here also keeps numeros.size() - 1 below from wrapping around on an empty list.
    if (numeros.empty())
        return;
    // The placeholders :N0 to :N249, joined with commas, take the place of %1, so the statement
    // text is the same for every batch.
    QStringList marcas;
    for (int i = 0; i < kLote; ++i)
        marcas << QStringLiteral(":N%1").arg(i);
    FbStatement st(c, sql.arg(marcas.join(QLatin1Char(','))));
    // The fixed parameters do not change between batches, so they are set once, before the
    // per-batch numbers.
    st.setParams(fixos);
    for (size_t inicio = 0; inicio < numeros.size(); inicio += kLote) {
        // Each index is clamped to the last number. With 260 numbers, the second batch starts at
        // 250: i = 0..9 bind numbers 250..259, and i = 10..249 all bind number 259 again. A value
        // repeated in an in-list matches each row only once, so the padding adds no rows.
        for (int i = 0; i < kLote; ++i)
            st.setParam(QStringLiteral("N%1").arg(i), qlonglong(numeros[std::min(numeros.size() - 1, inicio + size_t(i))]));
        st.query([&](QVariantList& l) {
            linha(l);
            return true;
        });
    }
}

// An invalid date, such as a null column, gives an empty cell instead of a text.
QString texto(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// The SQL selects the number first and the identifier second. The member pointer names the Animal
// string that collects the identifiers.
struct Historia {
    const char* sql;
    QString Animal::*campo;
};

// Each history: distinct identifiers of the rows that name the number, through the index of its column.
const Historia kHistorias[] = {
    {"select distinct NRO_SISBOV, CADASTRO_ID from CADASTROS_ANIMAIS where NRO_SISBOV in (%1) and CADASTRO_ID is not null "
     "order by 1, 2",
     &Animal::cadastros},
    {"select distinct SISBOV_ANTIGO, REIDENTIFICACAO_ID from REIDENTIFICACAO_ANIMAIS where SISBOV_ANTIGO in (%1) "
     "order by 1, 2",
     &Animal::reidentificados},
    {"select distinct SISBOV_NOVO, REIDENTIFICACAO_ID from REIDENTIFICACAO_ANIMAIS where SISBOV_NOVO in (%1) "
     "order by 1, 2",
     &Animal::reidentificacoes},
    {"select distinct NRO_SISBOV, ID_COLETA from COLETA_ANIMAIS where NRO_SISBOV in (%1) order by 1, 2", &Animal::coletas},
    {"select distinct NRO_SISBOV, ID_COMUNICADO from COMUNICADOS_ANIMAIS where NRO_SISBOV in (%1) and ID_COMUNICADO is "
     "not null order by 1, 2",
     &Animal::comunicados},
    {"select distinct NRO_SISBOV, ID_MORTE from MORTES_ANIMAIS where NRO_SISBOV in (%1) order by 1, 2", &Animal::mortes},
    {"select distinct NRO_SISBOV, ID_ALTERACAO from ALTERACOES_ANIMAIS where NRO_SISBOV in (%1) order by 1, 2",
     &Animal::alteracoes},
    {"select distinct NRO_SISBOV, ID_OPERACAO from RELIGAR_DESLIGAR_ANIMAIS where NRO_SISBOV in (%1) and ID_OPERACAO "
     "is not null order by 1, 2",
     &Animal::religarDesligar},
};

} // namespace

Resultado semConferencia(const ResultadoExtrato& extrato)
{
    Resultado r;
    QHash<QPair<qint32, QString>, size_t> produtorDe;
    for (const auto& rel : extrato.relacoes) {
        Produtor p;
        p.relacao = rel;
        // The key is the pair of farm id and CGC, mapped to the index in produtores. If the same
        // pair appears twice, QHash::insert keeps the later index, so its animals go to the last
        // such producer.
        produtorDe.insert({rel.PROPRIEDADE_IDSISBOV, rel.PROPRIETARIO_CGC}, r.produtores.size());
        r.produtores.push_back(std::move(p));
    }
    for (const AnimalExtrato& a : extrato.animais) {
        const auto it = produtorDe.constFind({a.IDSISBOV, a.CGC});
        if (it == produtorDe.cend())
            continue;   // an animal line before any producer: the parser never gives one
        Animal x;
        x.animal = a;
        x.produtor = it.value();
        r.animais.push_back(std::move(x));
    }
    return r;
}

Resultado conferir(FbConnection& c, const ResultadoExtrato& extrato, const Progresso& progresso, const Parar& parar)
{
    Resultado r;
    const int passos = 3 + int(std::size(kHistorias));
    int passo = 0;
    // After each step, avisar reports progress and polls parar. On a stop it resets r, so the
    // cancelled result returned at once carries no partial data.
    auto avisar = [&] {
        ++passo;
        if (progresso)
            progresso(passos, passo);
        if (parar && parar()) {
            r = {};
            r.cancelado = true;
            return true;
        }
        return false;
    };

    // 1. Each producer's farm and producer in the database: the producer a save would keep, linked to the farm.
    r = semConferencia(extrato);
    for (Produtor& p : r.produtores) {
        // With no producer for this CPF/CNPJ, both codes stay empty and the producer counts as not
        // linked.
        const std::optional<int> produtor = ChaveCadastro::produtorPorCpfCnpj(c, p.relacao.PROPRIETARIO_CGC);
        if (!produtor)
            continue;
        // The producer's first inscription by ID on the farm whose ID_SISBOV matches. If there is
        // none, the producer stays unlinked even though it exists.
        const QList<QVariantList> k = c.rows(
            "select first 1 i.COD_PROPRIEDADE, i.COD_PROPRIETARIO from INSCRICOES i\n"
            "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = i.COD_PROPRIEDADE\n"
            "where pr.ID_SISBOV = :ID and i.COD_PROPRIETARIO = :P order by i.ID",
            {{"ID", p.relacao.PROPRIEDADE_IDSISBOV}, {"P", *produtor}});
        if (!k.isEmpty()) {
            p.codPropriedade = k.first().value(0).toInt();
            p.codProprietario = k.first().value(1).toInt();
        }
    }
    if (avisar())
        return r;

    // 2. The extract's animals against their rows in ANIMAIS.
    struct Linha {
        QDate nascimento, inclusao;
        QString raca;
        QVariant status;
    };
    // Only the animals of linked producers are looked up.
    std::vector<qint64> numeros;
    for (const Animal& a : r.animais)
        if (r.produtores[a.produtor].vinculado())
            numeros.push_back(a.animal.NRO_SISBOV);
    QHash<qint64, Linha> banco;
    emLotes(c, QStringLiteral("select NRO_SISBOV, DATA_NASC, DATA_INCLUSAO, RACA, STATUS from ANIMAIS where NRO_SISBOV in (%1)"),
            numeros, {}, [&](const QVariantList& l) {
                // If a number appears twice in ANIMAIS, insert keeps the row read last.
                banco.insert(l[0].toLongLong(), Linha{l[1].toDate(), l[2].toDate(), l[3].toString(), l[4]});
            });
    for (Animal& a : r.animais) {
        if (!r.produtores[a.produtor].vinculado())
            continue;
        const auto it = banco.constFind(a.animal.NRO_SISBOV);
        if (it == banco.cend()) {
            // Here the finding replaces any text; in the other branch the findings are appended.
            a.situacao = kForaDoSistema;
        } else {
            if (it->nascimento != a.animal.DT_NASCIMENTO)
                a.situacao += kNascimento;
            if (it->inclusao != a.animal.DT_INCLUSAO)
                a.situacao += kInclusao;
            if (it->raca != a.animal.RACA)
                a.situacao += kRaca;
            if (it->status.isNull() || it->status.toInt() != 1)
                a.situacao += kInativo;
        }
        // Each finding text holds exactly one ';'. For example, a differing birth date and breed
        // give "DT Nascimento está errada; Raça está diferente; ", so erros = 2.
        a.erros = int(a.situacao.count(QLatin1Char(';')));
        // The producer's erros counts animals with at least one finding, not the findings
        // themselves.
        if (a.erros > 0)
            ++r.produtores[a.produtor].erros;
    }
    if (avisar())
        return r;

    // 3. The producers' living animals the extract does not list.
    QHash<size_t, QSet<qint64>> listados;
    // The sets are keyed by producer index and include the animals of unlinked producers as well.
    for (const Animal& a : r.animais)
        listados[a.produtor].insert(a.animal.NRO_SISBOV);
    for (size_t p = 0; p < r.produtores.size(); ++p) {
        Produtor& prod = r.produtores[p];
        if (!prod.vinculado())
            continue;
        const QSet<qint64>& doExtrato = listados[p];
        // Dereferencing the codes is valid here because vinculado() has just checked both.
        for (const QVariantList& l : c.rows("select NRO_SISBOV, MANEJO, DATA_NASC, DATA_INCLUSAO, RACA, trim(SEXO)\n"
                                            "from ANIMAIS\n"
                                            "where STATUS = 1 and COD_PROPRIETARIO = :P and COD_PROPRIEDADE = :F\n"
                                            "order by NRO_SISBOV",
                                            {{"P", *prod.codProprietario}, {"F", *prod.codPropriedade}})) {
            const qint64 n = l[0].toLongLong();
            if (doExtrato.contains(n))
                continue;
            Animal x;
            x.produtor = p;
            x.animal.IDSISBOV = prod.relacao.PROPRIEDADE_IDSISBOV;
            x.animal.CGC = prod.relacao.PROPRIETARIO_CGC;
            x.animal.NRO_SISBOV = n;
            // MANEJO is read as text and then converted; a non-numeric value gives 0.
            x.animal.NRO_MANEJO = l[1].toString().toInt();
            x.animal.DT_NASCIMENTO = l[2].toDate();
            x.animal.DT_INCLUSAO = l[3].toDate();
            x.animal.RACA = l[4].toString();
            x.animal.SEXO = l[5].toString();
            x.animal.ONLINE.clear();
            x.animal.STATUS = QStringLiteral("1");
            // These rows always carry exactly one finding, and each one adds to the producer's
            // count.
            x.situacao = kForaDaBnd;
            x.erros = 1;
            ++prod.erros;
            r.animais.push_back(std::move(x));
        }
    }
    if (avisar())
        return r;

    // 4. Every animal's history.
    QHash<qint64, QList<int>> indices;
    std::vector<qint64> todos;
    for (int i = 0; i < int(r.animais.size()); ++i) {
        const qint64 n = r.animais[size_t(i)].animal.NRO_SISBOV;
        auto& lista = indices[n];
        if (lista.isEmpty())
            todos.push_back(n);
        lista << i;
    }
    for (const Historia& h : kHistorias) {
        emLotes(c, QString::fromLatin1(h.sql), todos, {}, [&](const QVariantList& l) {
            // Since each number is in only one batch and the SQL orders by number and then
            // identifier, the identifiers come out ascending for each number. Each identifier is
            // appended to every animal that has the number.
            const QString id = l[1].toString() + QStringLiteral("; ");
            for (int i : indices.value(l[0].toLongLong()))
                (r.animais[size_t(i)].*h.campo) += id;
        });
        if (avisar())
            return r;
    }
    // For each linked producer: the latest import time of that producer's extracts that list each
    // of its numbers.
    for (size_t p = 0; p < r.produtores.size(); ++p) {
        const Produtor& prod = r.produtores[p];
        if (!prod.vinculado())
            continue;
        std::vector<qint64> doProdutor;
        QHash<qint64, QList<int>> posicoes;
        for (int i = 0; i < int(r.animais.size()); ++i)
            if (r.animais[size_t(i)].produtor == p) {
                auto& l = posicoes[r.animais[size_t(i)].animal.NRO_SISBOV];
                if (l.isEmpty())
                    doProdutor.push_back(r.animais[size_t(i)].animal.NRO_SISBOV);
                l << i;
            }
        // Each number's rows through the number's index, their extract by its key; the latest import of this
        // producer is taken here. Joined or grouped in the engine, every batch could read the whole extract.
        QHash<qint64, QDateTime> ultima;
        emLotes(c,
                QStringLiteral("select ea.NRO_SISBOV,\n"
                               "       (select e.DATA_HORA_IMPORTACAO from EXTRATOS e where e.ID = ea.ID_EXTRATO and\n"
                               "        e.COD_PROPRIEDADE = :F and e.COD_PROPRIETARIO = :P)\n"
                               "from EXTRATOS_ANIMAIS ea where ea.NRO_SISBOV in (%1)"),
                doProdutor, {{"F", *prod.codPropriedade}, {"P", *prod.codProprietario}}, [&](const QVariantList& l) {
                    // The subquery gives null when the extract belongs to another farm or owner;
                    // those rows are skipped.
                    if (l[1].isNull())
                        return;
                    QDateTime& u = ultima[l[0].toLongLong()];
                    const QDateTime quando = l[1].toDateTime();
                    if (!u.isValid() || quando > u)
                        u = quando;
                });
        // The time is written only on this producer's animals, through posicoes.
        for (auto it = ultima.cbegin(); it != ultima.cend(); ++it)
            for (int i : posicoes.value(it.key()))
                r.animais[size_t(i)].extratos = it.value().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    // A stop requested here still empties the result, because avisar resets r before it is
    // returned.
    avisar();
    return r;
}

SpreadsheetWriteResult gravarPlanilha(const Resultado& r, const QString& arquivo,
                                      const std::function<bool(int percent)>& progresso)
{
    // The 17 titles must stay in the same order as the 17 values passed to addRow below.
    static const QStringList titulos = {"Nº Sisbov", "Nº Manejo", "Nascimento", "Inclusão", "Raça", "Sexo",
                                        "Erros", "Situação", "Cadastros", "Reidentificados", "Reidentificações",
                                        "Coletas", "Comunicados", "Mortes", "Alterações", "Extratos", "ReligarDesligar"};
    // One source per producer, aligned by index with produtores, so a producer without animals
    // still gets a sheet with the header row.
    std::vector<SpreadsheetMemorySource> fontes(r.produtores.size());
    for (SpreadsheetMemorySource& f : fontes)
        for (const QString& t : titulos)
            f.addColumn(t, SpreadsheetSource::Kind::Text);
    // Each sheet in number order, as the window lists the animals.
    std::vector<size_t> ordem(r.animais.size());
    std::iota(ordem.begin(), ordem.end(), size_t(0));
    // The sort is stable, so animals with an equal number keep their order in r.animais: extract
    // rows before the rows added from the database.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](size_t a, size_t b) { return r.animais[a].animal.NRO_SISBOV < r.animais[b].animal.NRO_SISBOV; });
    for (size_t i : ordem) {
        const Animal& a = r.animais[i];
        const AnimalExtrato& x = a.animal;
        fontes[a.produtor].addRow({DisplayFormat::formatInteger(QStringLiteral("000  00  000  000 000 - 0"), x.NRO_SISBOV),
                                   DisplayFormat::formatInteger(QStringLiteral("000000"), x.NRO_MANEJO),
                                   texto(x.DT_NASCIMENTO), texto(x.DT_INCLUSAO), x.RACA, x.SEXO, QString::number(a.erros),
                                   a.situacao, a.cadastros, a.reidentificados, a.reidentificacoes, a.coletas,
                                   a.comunicados, a.mortes, a.alteracoes, a.extratos, a.religarDesligar});
    }
    // One sheet per producer, in producer name order.
    std::vector<size_t> produtores(r.produtores.size());
    std::iota(produtores.begin(), produtores.end(), size_t(0));
    // Producers with the same name keep their order from the extract.
    std::stable_sort(produtores.begin(), produtores.end(), [&](size_t a, size_t b) {
        return r.produtores[a].relacao.PROPRIETARIO_NOME < r.produtores[b].relacao.PROPRIETARIO_NOME;
    });
    // Each sheet holds a pointer into fontes, which is neither resized nor destroyed before
    // writeSheets returns.
    std::vector<SpreadsheetSheet> abas;
    for (size_t p : produtores)
        abas.push_back({&fontes[p], PlanilhaExtratoVivos::nomeAba(r.produtores[p].relacao.PROPRIEDADE_IDSISBOV,
                                             r.produtores[p].relacao.PROPRIETARIO_NOME)});
    SpreadsheetWriteOptions o;
    o.progress = progresso;
    return SpreadsheetWriter::writeSheets(abas, arquivo, o);
}

} // namespace ConferenciaExtrato
