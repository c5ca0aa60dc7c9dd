/*
 * Reads candidate animals for movement communications from field collection readings, sorts them
 * into accepted and refused, checks transport guides (GTAs), and saves or deletes a communication.
 * Each candidate row carries two counts computed in SQL: exits from the owner's farm and entries
 * into it. `selecionar` uses these counts to refuse animals before a save. `salvar` validates in
 * memory, then in one transaction writes the header, the animal rows and the GTAs. It rechecks the
 * rules against the rows it just wrote, and for exits updates the animals' own rows. `excluir`
 * undoes those animal updates only where the animal still shows the exit, then deletes the
 * communication's rows.
 */
#include "Movimentacao.h"
#include "core/ChaveCadastro.h"
#include "core/RotinasSisbov.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <QRegularExpression>
#include <algorithm>

namespace Movimentacao {

namespace {

// How often the save reports progress and asks whether to stop.
constexpr int kPasso = 256;
// Numbers per statement when a list is looked up (Firebird refuses IN lists over 1,500 items).
constexpr int kLote = 500;

// These are the exact texts stored in `COMUNICADOS.TIPO`. `tipoDeTexto` maps stored text back by
// exact comparison, so changing one stops saved rows from matching their type.
const QString kNascimento = QStringLiteral("Entrada por Nascimentos");
const QString kCompra = QStringLiteral("Entrada por Compras");
const QString kSaidaProdutor = QStringLiteral("Saída para Produtor/Propriedade");
const QString kSaidaFrigorifico = QStringLiteral("Saída para Frigorífico");

// The four types, bound by name wherever a statement tells entries from exits.
QVariantMap parametrosTipos()
{
    return {{"TIPO_NASCIMENTO", kNascimento},
            {"TIPO_COMPRA", kCompra},
            {"TIPO_SAIDA_PRODUTOR", kSaidaProdutor},
            {"TIPO_SAIDA_FRIGORIFICO", kSaidaFrigorifico}};
}

// These fragments are pasted into SQL text. Any statement that uses them must also bind the names
// from `parametrosTipos`.
const char* const kSaidas = "(:TIPO_SAIDA_PRODUTOR, :TIPO_SAIDA_FRIGORIFICO)";
const char* const kEntradas = "(:TIPO_NASCIMENTO, :TIPO_COMPRA)";

// A communication lists thousands of animals under one key of the ID_COMUNICADO index. Where a statement
// looks an animal up by its number, "x.ID_COMUNICADO + 0" keeps the engine off that index: combined with the
// number's, it would walk the whole communication's entries once per animal. The statements that start from
// one communication's rows carry no ORDER BY: ordered by number, the engine walks the number index of every
// communication ever saved instead of the few rows of this one; the numbers are sorted here.
QList<qint64> ordenados(QList<qint64> numeros)
{
    // Sorts and drops repeats, so {5, 3, 5} becomes {3, 5}.
    std::sort(numeros.begin(), numeros.end());
    numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
    return numeros;
}

// The columns of a collection reading, with the two counts of communications that already list the
// number for the owner's farm and producer.
QString sqlCandidatos(const QString& condicao)
{
    // `animalDaLinha` reads these columns by position, 0 to 20, so adding or moving a column means
    // renumbering there. `condicao` is appended after the joins and must supply the `where`
    // clause. Column 19 counts exits whose origin is the given farm and producer, and column 20
    // counts entries whose destination is that farm and producer. Both need the bindings from
    // `parametrosDono`.
    return QStringLiteral(
               "select ca.ID_COLETA, ca.NRO_SISBOV, ca.MANEJO, a.RACA, lr.DESCRICAO, a.SEXO, ca.PESO, a.ID_LOTE,\n"
               "       l.NUMERO_LOTE, l.OBS, a.DATA_NASC, ca.IDADE, ca.ERA_ANIMAL, a.DATA_LIBERACAO,\n"
               "       a.DATA_IDENTIFICACAO, ca.NOVENTENA, ca.HILTON, a.STATUS, ls.DESCRICAO,\n"
               "       (select count(*) from COMUNICADOS_ANIMAIS x join COMUNICADOS c on c.ID_COMUNICADO = x.ID_COMUNICADO\n"
               "         where x.NRO_SISBOV = ca.NRO_SISBOV and c.TIPO in %1\n"
               "           and c.ORIGEM_COD_PROPRIEDADE = :COD_PROPRIEDADE and c.ORIGEM_COD_PROPRIETARIO = :COD_PROPRIETARIO),\n"
               "       (select count(*) from COMUNICADOS_ANIMAIS x join COMUNICADOS c on c.ID_COMUNICADO = x.ID_COMUNICADO\n"
               "         where x.NRO_SISBOV = ca.NRO_SISBOV and c.TIPO in %2\n"
               "           and c.DESTINO_COD_PROPRIEDADE = :COD_PROPRIEDADE and c.DESTINO_COD_PROPRIETARIO = :COD_PROPRIETARIO)\n"
               "from COLETA_ANIMAIS ca\n"
               "join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV\n"
               "join LISTA_RACA lr on lr.CODIGO = a.RACA\n"
               "join COLETA co on co.ID_COLETA = ca.ID_COLETA\n"
               "left join LOTE l on l.ID_LOTE = a.ID_LOTE\n"
               "left join LISTA_STATUS ls on ls.ID_STATUS = a.STATUS\n")
               .arg(QLatin1String(kSaidas), QLatin1String(kEntradas)) +
           condicao;
}

// Readings of the owner's active collections, the latest first for each number.
const QString kDoDono = QStringLiteral(
    "where co.STATUS = 'A' and co.COD_PROPRIEDADE = :COD_PROPRIEDADE and co.COD_PROPRIETARIO = :COD_PROPRIETARIO\n");
// Rows come grouped by number with the newest collection first. `acrescentarUltimas` depends on
// that grouping and order.
const QString kUltimaLeituraPrimeiro = QStringLiteral("order by ca.NRO_SISBOV, co.DATA desc, ca.ID_COLETA desc");

// A null column becomes an invalid `QDate`; `ouNulo` does the reverse when writing.
QDate data(const QVariant& v) { return v.isNull() ? QDate() : v.toDate(); }

Animal animalDaLinha(const QVariantList& r)
{
    Animal a;
    a.idColeta = r.value(0);
    a.nroSisbov = r.value(1).toLongLong();
    a.manejo = r.value(2).toString();
    if (a.manejo.isEmpty())
        a.manejo = QString::number(a.nroSisbov).mid(8, 6);
    a.racaCodigo = r.value(3).toString();
    a.racaDescricao = r.value(4).toString();
    a.sexo = ChaveCadastro::semBrancos(r.value(5).toString());   // its letter is stored with the communication
    a.peso = r.value(6);
    a.loteId = r.value(7);
    const QString numeroLote = r.value(8).toString().trimmed(), obs = r.value(9).toString().trimmed();
    // " - " joins the two parts only when both are present. A lot "12" with no note becomes "12",
    // and no lot at all gives an empty text.
    a.loteDescricao = numeroLote.isEmpty() || obs.isEmpty() ? numeroLote + obs : numeroLote + " - " + obs;
    a.dataNascimento = data(r.value(10));
    a.idade = r.value(11);
    a.eras = r.value(12).toString();
    a.dataLiberacao = data(r.value(13));
    a.dataIdentificacao = data(r.value(14));
    a.noventena = r.value(15).toString();
    a.hilton = r.value(16).toString();
    a.status = r.value(17);
    a.statusDescricao = r.value(18).toString();
    a.qtdSaidas = r.value(19).toInt();
    a.qtdEntradas = r.value(20).toInt();
    return a;
}

QVariantMap parametrosDono(const Dono& dono)
{
    // Adds the owner's farm and producer to the four type names that `sqlCandidatos` needs.
    QVariantMap p = parametrosTipos();
    p.insert("COD_PROPRIEDADE", dono.codPropriedade);
    p.insert("COD_PROPRIETARIO", dono.codProprietario);
    return p;
}

// Keeps the first reading of each number (the query gives the latest first).
void acrescentarUltimas(FbStatement& s, std::vector<Animal>& out)
{
    s.query([&](QVariantList& r) {
        const qint64 n = r.value(1).toLongLong();
        // Compares only with the last kept entry, so a number is dropped only right after its own
        // newer reading. `out` should not end with a number the query is about to return.
        if (out.empty() || out.back().nroSisbov != n)
            out.push_back(animalDaLinha(r));
        return true;
    });
}

// "n1, n2, n3 e mais 7": a message never grows with the size of the herd.
QString listaDeNumeros(const QList<qint64>& numeros, int maximo = 20)
{
    QStringList t;
    // With 23 numbers and the default `maximo` of 20, the first 20 are joined by commas and " e
    // mais 3" follows.
    for (int i = 0; i < numeros.size() && i < maximo; ++i)
        t << QString::number(numeros[i]);
    QString s = t.join(", ");
    if (numeros.size() > maximo)
        s += QStringLiteral(" e mais %1").arg(numeros.size() - maximo);
    return s;
}

QList<qint64> numerosDe(const QList<QVariantList>& linhas)
{
    QList<qint64> out;
    for (const QVariantList& l : linhas)
        out << l.value(0).toLongLong();
    return out;
}

QString descricaoGta(const Gta& g) { return g.uf + " - " + g.serie + " - " + g.numero; }

// Numbers of communication `id` that another communication of the `tipos` already lists with the same
// farm and producer on its `lado` ("ORIGEM" or "DESTINO").
QList<qint64> jaComunicados(FbConnection& conexao, int id, const char* tipos, const char* lado, int propriedade,
                            int proprietario)
{
    // The new communication's own id is excluded, so its rows never count as earlier ones. The
    // result is sorted and free of repeats.
    QVariantMap p = parametrosTipos();
    p.insert("ID", id);
    p.insert("PROPRIEDADE", propriedade);
    p.insert("PROPRIETARIO", proprietario);
    return ordenados(numerosDe(conexao.rows(
        QStringLiteral("select ca.NRO_SISBOV from COMUNICADOS_ANIMAIS ca where ca.ID_COMUNICADO = :ID and exists "
                       "(select 1 from COMUNICADOS_ANIMAIS x where x.NRO_SISBOV = ca.NRO_SISBOV and "
                       "x.ID_COMUNICADO + 0 <> :ID and exists (select 1 from COMUNICADOS o where o.ID_COMUNICADO = "
                       "x.ID_COMUNICADO and o.TIPO in %1 and o.%2_COD_PROPRIEDADE = :PROPRIEDADE and "
                       "o.%2_COD_PROPRIETARIO = :PROPRIETARIO))")
            .arg(QLatin1String(tipos), QLatin1String(lado)),
        p)));
}

// An invalid date is bound as SQL null, never as a placeholder date.
QVariant ouNulo(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

QString textoTipo(Tipo tipo)
{
    switch (tipo) {
    case Tipo::EntradaNascimento: return kNascimento;
    case Tipo::EntradaCompra: return kCompra;
    case Tipo::SaidaProdutor: return kSaidaProdutor;
    case Tipo::SaidaFrigorifico: return kSaidaFrigorifico;
    }
    // Reached only for a value outside the four listed, which gives an empty text.
    return {};
}

std::optional<Tipo> tipoDeTexto(const QString& texto)
{
    // Returns `nullopt` for any text that matches none of the four, including stored text with
    // different spelling or case.
    for (Tipo t : {Tipo::EntradaNascimento, Tipo::EntradaCompra, Tipo::SaidaProdutor, Tipo::SaidaFrigorifico})
        if (textoTipo(t) == texto)
            return t;
    return std::nullopt;
}

// Returns every reading of the collection in number order, with no filter on the collection's
// status or owner. `dono` only feeds the two counts, and repeats are not removed here.
std::vector<Animal> animaisDaColeta(FbConnection& conexao, int idColeta, const Dono& dono)
{
    std::vector<Animal> out;
    FbStatement s(conexao, sqlCandidatos("where ca.ID_COLETA = :ID_COLETA\norder by ca.NRO_SISBOV"));
    s.setParams(parametrosDono(dono));
    s.setParam("ID_COLETA", idColeta);
    s.query([&](QVariantList& r) {
        out.push_back(animalDaLinha(r));
        return true;
    });
    return out;
}

std::vector<Animal> animaisDaFaixa(FbConnection& conexao, qint64 inicial, qint64 final_, const Dono& dono)
{
    // Limits given in reverse are swapped, so 900 to 100 searches 100 to 900.
    if (final_ < inicial)
        std::swap(inicial, final_);
    std::vector<Animal> out;
    // Only the owner's active collections count, and each number keeps only its latest reading.
    FbStatement s(conexao, sqlCandidatos(kDoDono + "  and ca.NRO_SISBOV between :INICIAL and :FINAL\n" +
                                         kUltimaLeituraPrimeiro));
    s.setParams(parametrosDono(dono));
    s.setParam("INICIAL", qlonglong(inicial));
    s.setParam("FINAL", qlonglong(final_));
    acrescentarUltimas(s, out);
    return out;
}

std::vector<Animal> animaisDaLista(FbConnection& conexao, const QList<qint64>& numeros, const Dono& dono,
                                   QList<qint64>* naoEncontrados)
{
    // Always kLote parameters (the last number repeated), so every batch runs the same prepared statement.
    QStringList marcas;
    for (int i = 0; i < kLote; ++i)
        marcas << QStringLiteral(":N%1").arg(i);
    FbStatement s(conexao, sqlCandidatos(kDoDono + "  and ca.NRO_SISBOV in (" + marcas.join(", ") + ")\n" +
                                         kUltimaLeituraPrimeiro));
    s.setParams(parametrosDono(dono));
    std::vector<Animal> out;
    // For 1,203 numbers, batches start at 0, 500 and 1,000. The last batch fills positions 203 to
    // 499 with the 1,203rd number, and an empty list runs no query. Each batch fills a fresh
    // vector, so `acrescentarUltimas` never compares across batches.
    for (int ini = 0; ini < numeros.size(); ini += kLote) {
        for (int i = 0; i < kLote; ++i)
            s.setParam(QStringLiteral("N%1").arg(i), qlonglong(numeros[std::min<int>(ini + i, numeros.size() - 1)]));
        std::vector<Animal> lote;
        acrescentarUltimas(s, lote);
        out.insert(out.end(), lote.begin(), lote.end());
    }
    // Batches come back in input order, so the merged result is sorted by number here.
    std::sort(out.begin(), out.end(), [](const Animal& a, const Animal& b) { return a.nroSisbov < b.nroSisbov; });
    if (naoEncontrados) {
        QSet<qint64> achados;
        for (const Animal& a : out)
            achados.insert(a.nroSisbov);
        // Missing numbers are appended in input order, and a number repeated in the input is
        // reported once for each repeat.
        for (qint64 n : numeros)
            if (!achados.contains(n))
                naoEncontrados->append(n);
    }
    return out;
}

Lista lerLista(const QString& textoInteiro)
{
    Lista l;
    QString texto = textoInteiro;
    // Text beyond `kMaxTextoLista` characters is dropped before parsing, and `cortada` tells the
    // caller.
    if (texto.size() > kMaxTextoLista) {
        texto.truncate(kMaxTextoLista);
        l.cortada = true;
    }
    QSet<qint64> vistos;
    auto invalido = [&](const QString& pedaco) {
        // At most 50 rejected pieces are kept, each trimmed and cut to 40 characters.
        if (l.invalidos.size() < 50)
            l.invalidos << pedaco.trimmed().left(40);
    };
    // Returns false only when the number limit stops the parse; an invalid number just continues.
    auto tomar = [&](const QString& digitos, const QString& pedaco) {
        if (!RotinasSisbov::SisbovValido(digitos)) {
            invalido(pedaco);
            return true;
        }
        const qint64 n = digitos.toLongLong();
        // A repeated number is skipped before the limit check, so repeats never set `cortada`.
        if (vistos.contains(n))
            return true;
        if (l.numeros.size() >= kMaxNumerosLista) {
            l.cortada = true;
            return false;
        }
        vistos.insert(n);
        l.numeros << n;
        return true;
    };
    static const QRegularExpression separadores(QStringLiteral("[\\s,;|]+"));
    for (const QString& linha : texto.split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts)) {
        // A number may be written with blanks, dots and dashes inside ("105 00 000  000.001 - 1").
        const QString digitos = RotinasSisbov::SoNumeros(linha);
        if (digitos.isEmpty())
            continue;
        // A line whose digits total exactly 15 is taken as one number, whatever separators it
        // holds.
        if (digitos.size() == 15) {
            if (!tomar(digitos, linha))
                return l;
            continue;
        }
        // Any other line is split on blanks, commas, semicolons and bars. For "123, 456" the
        // digits total 6, so "123" and "456" are each checked on their own.
        for (const QString& pedaco : linha.split(separadores, Qt::SkipEmptyParts)) {
            const QString d = RotinasSisbov::SoNumeros(pedaco);
            if (d.isEmpty())
                continue;
            if (!tomar(d, pedaco))
                return l;
        }
    }
    return l;
}

Selecao selecionar(Tipo tipo, const std::vector<Animal>& candidatos, const QSet<qint64>& listados)
{
    Selecao s;
    // Starting from `listados`, numbers already in the communication and repeated candidates are
    // skipped silently.
    QSet<qint64> vistos = listados;
    for (const Animal& a : candidatos) {
        if (vistos.contains(a.nroSisbov))
            continue;
        vistos.insert(a.nroSisbov);
        // Only births look at earlier entries, and only exits at earlier exits and status. A
        // purchase entry accepts every candidate not yet listed.
        if (tipo == Tipo::EntradaNascimento && a.qtdEntradas > 0) {
            s.emEntrada << a.nroSisbov;
            continue;
        }
        // An exit already in another exit lands in `emSaida` before the status is checked, so such
        // an animal never reaches `naoVivos`.
        if (ehSaida(tipo) && a.qtdSaidas > 0) {
            s.emSaida << a.nroSisbov;
            continue;
        }
        // Only a living animal can leave the farm: a dead, slaughtered or disconnected one stays on record.
        if (ehSaida(tipo) && (a.status.isNull() || a.status.toInt() != 1)) {
            s.naoVivos.push_back(a);
            continue;
        }
        s.aceitos.push_back(a);
    }
    return s;
}

QString conferirGta(const Gta& g)
{
    // Returns the first failing check's message in this order, or an empty text when all pass.
    if (g.numero.trimmed().isEmpty())
        return QStringLiteral("Informe o número da GTA!");
    if (g.serie.trimmed().isEmpty())
        return QStringLiteral("Informe a série da GTA!");
    if (g.uf.trimmed().isEmpty())
        return QStringLiteral("Informe a UF da GTA!");
    if (g.quantidade <= 0)
        return QStringLiteral("A quantidade de animais da GTA deve ser maior que zero!");
    if (!g.emissao.isValid())
        return QStringLiteral("Informe a data de emissão da GTA!");
    if (!g.vencimento.isValid())
        return QStringLiteral("Informe a data de vencimento da GTA!");
    if (g.vencimento < g.emissao)
        return QStringLiteral("A data de vencimento da GTA não pode ser anterior à data de emissão!");
    return {};
}

bool gtaCadastrada(FbConnection& conexao, const Gta& g)
{
    // Compared as stored text: "12" is not "123", and no number is ever cast.
    return conexao
               .scalar("select count(*) from COMUNICADOS_GTAS cg where cg.NUMERO_GTA = :NGTA and cg.SERIE_GTA = :SGTA "
                       "and cg.UF_GTA = :UF",
                       {{"NGTA", g.numero}, {"SGTA", g.serie}, {"UF", g.uf}})
               .toInt() > 0;
}

Janela janelaGtas(const QList<Gta>& gtas)
{
    Janela j;
    for (const Gta& g : gtas) {
        // Keeps the latest emission and the earliest expiry, so the window is where every GTA is
        // valid. Invalid dates are skipped, and an empty list leaves both ends invalid.
        if (g.emissao.isValid() && (!j.inicio.isValid() || g.emissao > j.inicio))
            j.inicio = g.emissao;
        if (g.vencimento.isValid() && (!j.fim.isValid() || g.vencimento < j.fim))
            j.fim = g.vencimento;
    }
    return j;
}

int identificadoAposPrazo(const std::vector<Animal>& animais, const QDate& chegada)
{
    if (!chegada.isValid())
        return -1;
    // An animal identified 31 days after arrival passes; one identified 32 days after is the first
    // index returned. The result is -1 when none is late or the arrival date is invalid.
    const QDate limite = chegada.addDays(31);
    for (size_t i = 0; i < animais.size(); ++i)
        if (animais[i].dataIdentificacao.isValid() && animais[i].dataIdentificacao > limite)
            return int(i);
    return -1;
}

ResultadoGravacao salvar(FbConnection& conexao, const Comunicado& c, const Progresso& progresso, const Parar& parar)
{
    ResultadoGravacao r;
    const int total = int(c.animais.size());
    // Reports `(total, posicao)` and returns true only when `parar` is set and asks to stop.
    auto avisar = [&](int posicao) {
        if (progresso)
            progresso(total, posicao);
        return parar && parar();
    };

    // What can be refused before anything is written.
    if (c.animais.empty())
        throw DbError(QStringLiteral("Não é possível fazer um comunicado sem os Animais estarem lançados!"));
    if (exigeGta(c.tipo) && c.gtas.isEmpty())
        throw DbError(QStringLiteral(
            "Não é possível fazer um comunicado sem as GTAS (Guias de Transporte Animal) estarem lançadas!"));
    QSet<QString> chavesGta;
    for (const Gta& g : c.gtas) {
        if (const QString erro = conferirGta(g); !erro.isEmpty())
            throw DbError(erro + QStringLiteral(" (GTA %1)").arg(descricaoGta(g)));
        // The '\n' separators keep "1" + "23" and "12" + "3" from forming the same key.
        const QString chave = g.uf + '\n' + g.numero + '\n' + g.serie;
        if (chavesGta.contains(chave))
            throw DbError(QStringLiteral("A GTA %1 está lançada duas vezes no comunicado!").arg(descricaoGta(g)));
        chavesGta.insert(chave);
    }
    QSet<qint64> numeros;
    QList<qint64> repetidos;
    // Each extra occurrence is listed, so a number written three times appears twice in the
    // message.
    for (const Animal& a : c.animais)
        if (numeros.contains(a.nroSisbov))
            repetidos << a.nroSisbov;
        else
            numeros.insert(a.nroSisbov);
    if (!repetidos.isEmpty())
        throw DbError(QStringLiteral("Números lançados mais de uma vez no comunicado: %1").arg(listaDeNumeros(repetidos)));

    // From here on, a throw leaves before `commit`, and a stop request calls `rollback`.
    Transaction tx(conexao);
    for (const Gta& g : c.gtas)
        if (gtaCadastrada(conexao, g))
            throw DbError(QStringLiteral("Já Existe GTA Cadastrada com estes Dados!") + " (" + descricaoGta(g) + ")");

    // A slaughterhouse has no producer: its farm code stands in both destination columns.
    const int destinoProprietario =
        c.tipo == Tipo::SaidaFrigorifico ? c.destino.codPropriedade : c.destino.codProprietario;
    FbStatement cabecalho(
        conexao,
        "insert into COMUNICADOS (TIPO, DATA_COMUNICADO, ORIGEM_DATA_SAIDA, DESTINO_DATA_CHEGADA, "
        "ORIGEM_COD_PROPRIEDADE, ORIGEM_COD_PROPRIETARIO, ORIGEM_INSCR_ESTADUAL, DESTINO_COD_PROPRIEDADE, "
        "DESTINO_COD_PROPRIETARIO, DESTINO_INSCR_ESTADUAL) values (:TIPO, :DATA, :SAIDA_ENTRADA, :SAIDA_ENTRADA, "
        ":ORIGEM_PROPRIEDADE, :ORIGEM_PROPRIETARIO, :ORIGEM_INSCRICAO, :DESTINO_PROPRIEDADE, :DESTINO_PROPRIETARIO, "
        ":DESTINO_INSCRICAO) returning ID_COMUNICADO");
    cabecalho.setParams({{"TIPO", textoTipo(c.tipo)},
                         {"DATA", ouNulo(c.data)},
                         {"SAIDA_ENTRADA", ouNulo(c.dataSaidaEntrada)},
                         {"ORIGEM_PROPRIEDADE", c.origem.codPropriedade},
                         {"ORIGEM_PROPRIETARIO", c.origem.codProprietario},
                         {"ORIGEM_INSCRICAO", c.origem.inscricao},
                         {"DESTINO_PROPRIEDADE", c.destino.codPropriedade},
                         {"DESTINO_PROPRIETARIO", destinoProprietario},
                         {"DESTINO_INSCRICAO", c.destino.inscricao}});
    cabecalho.execute();
    // The new id ties together every row written below and the checks that follow.
    const int id = cabecalho.returned().value(0).toInt();

    // Each row keeps, from the animal's own row, what this exit is about to change.
    QString anteriores = QStringLiteral("null, null, null");
    if (c.tipo == Tipo::SaidaFrigorifico)
        anteriores = QStringLiteral("a.STATUS, null, null");
    else if (c.tipo == Tipo::SaidaProdutor)
        anteriores = QStringLiteral("null, a.COD_PROPRIEDADE, a.COD_PROPRIETARIO");
    // Written as insert-select from `ANIMAIS`, so a number with no animal row inserts nothing. The
    // casts give each parameter in the select list a type.
    FbStatement animal(
        conexao,
        "insert into COMUNICADOS_ANIMAIS (ID_COMUNICADO, NRO_SISBOV, MANEJO, ID_COLETA, RACA, SEXO, DATA_NASC, "
        "DATA_LIBERACAO, DATA_IDENTIFICACAO, STATUS_ANTERIOR, COD_PROPRIEDADE_ANTERIOR, COD_PROPRIETARIO_ANTERIOR)\n"
        "select cast(:ID as integer), a.NRO_SISBOV, cast(:MANEJO as varchar(6)), cast(:ID_COLETA as integer), "
        "cast(:RACA as varchar(2)), cast(:SEXO as varchar(10)), cast(:DATA_NASC as date), "
        "cast(:DATA_LIBERACAO as date), cast(:DATA_IDENTIFICACAO as date), " +
            anteriores +
            "\nfrom ANIMAIS a where a.NRO_SISBOV = :NRO_SISBOV");
    for (int i = 0; i < total; ++i) {
        // Stopping here rolls back the header and the rows already written.
        if (i % kPasso == 0 && avisar(i)) {
            tx.rollback();
            r.cancelado = true;
            return r;
        }
        const Animal& a = c.animais[size_t(i)];
        animal.setParam("ID", id);
        animal.setParam("NRO_SISBOV", qlonglong(a.nroSisbov));
        animal.setParam("MANEJO", a.manejo.isEmpty() ? QString::number(a.nroSisbov).mid(8, 6) : a.manejo);
        animal.setParam("ID_COLETA", a.idColeta);
        animal.setParam("RACA", a.racaCodigo.isEmpty() ? QVariant() : QVariant(a.racaCodigo));
        // Only the first character of the sex is stored.
        animal.setParam("SEXO", a.sexo.isEmpty() ? QVariant() : QVariant(a.sexo.left(1)));
        animal.setParam("DATA_NASC", ouNulo(a.dataNascimento));
        animal.setParam("DATA_LIBERACAO", ouNulo(a.dataLiberacao));
        animal.setParam("DATA_IDENTIFICACAO", ouNulo(a.dataIdentificacao));
        if (animal.execute() != 1)
            throw DbError(QStringLiteral("O Número %1 não está cadastrado; nada foi salvo.").arg(a.nroSisbov));
    }

    // The rules that depend on the other communications and on the animals as they are now.
    if (ehSaida(c.tipo)) {
        // Each row was made from its animal's row above: the rows without a living animal are the dead ones.
        const QList<qint64> mortos = ordenados(numerosDe(conexao.rows(
            "select ca.NRO_SISBOV from COMUNICADOS_ANIMAIS ca where ca.ID_COMUNICADO = :ID and not exists "
            "(select 1 from ANIMAIS a where a.NRO_SISBOV = ca.NRO_SISBOV and a.STATUS = 1)",
            {{"ID", id}})));
        if (!mortos.isEmpty())
            throw DbError(QStringLiteral("Animais que não estão mais vivos não podem sair da propriedade; nada foi "
                                         "salvo: %1")
                              .arg(listaDeNumeros(mortos)));
        // Exits are checked against other exits from the same origin, and births against other
        // entries into the same destination. Purchases have neither check.
        const QList<qint64> jaSairam = jaComunicados(conexao, id, kSaidas, "ORIGEM", c.origem.codPropriedade,
                                                     c.origem.codProprietario);
        if (!jaSairam.isEmpty())
            throw DbError(QStringLiteral("Números que já estão em um comunicado de Saída desta "
                                         "propriedade; nada foi salvo: %1")
                              .arg(listaDeNumeros(jaSairam)));
    } else if (c.tipo == Tipo::EntradaNascimento) {
        const QList<qint64> jaEntraram = jaComunicados(conexao, id, kEntradas, "DESTINO", c.destino.codPropriedade,
                                                       destinoProprietario);
        if (!jaEntraram.isEmpty())
            throw DbError(QStringLiteral("Números que já estão em um comunicado de Entrada desta "
                                         "propriedade; nada foi salvo: %1")
                              .arg(listaDeNumeros(jaEntraram)));
    }

    // GTAs are written only after every animal rule has passed.
    FbStatement gta(conexao, "insert into COMUNICADOS_GTAS (ID_COMUNICADO, UF_GTA, NUMERO_GTA, SERIE_GTA, "
                             "QUANTIDADE_ANIMAIS, DATA_EMISSAO, DATA_VENCIMENTO) values (:ID, :UF, :NUMERO, :SERIE, "
                             ":QTD, :EMISSAO, :VENCIMENTO)");
    for (const Gta& g : c.gtas) {
        gta.setParams({{"ID", id},
                       {"UF", g.uf},
                       {"NUMERO", g.numero},
                       {"SERIE", g.serie},
                       {"QTD", g.quantidade},
                       {"EMISSAO", g.emissao},
                       {"VENCIMENTO", g.vencimento}});
        gta.execute();
    }

    // The animals' rows, through their keys.
    const QString daComunicacao = QStringLiteral(
        "merge into ANIMAIS a using (select distinct NRO_SISBOV from COMUNICADOS_ANIMAIS where ID_COMUNICADO = :ID) c "
        "on a.NRO_SISBOV = c.NRO_SISBOV when matched then update set ");
    if (c.tipo == Tipo::SaidaFrigorifico)
        conexao.execute(daComunicacao + "a.STATUS = 4", {{"ID", id}});
    else if (c.tipo == Tipo::SaidaProdutor)
        conexao.execute(daComunicacao + "a.COD_PROPRIEDADE = :PROPRIEDADE, a.COD_PROPRIETARIO = :PROPRIETARIO",
                        {{"ID", id}, {"PROPRIEDADE", c.destino.codPropriedade}, {"PROPRIETARIO", destinoProprietario}});

    // A stop request at the very end still rolls back everything, including the animal updates.
    if (avisar(total)) {
        tx.rollback();
        r.cancelado = true;
        return r;
    }
    tx.commit();
    // `idComunicado` is set only on commit. A cancelled result has `cancelado` set instead.
    r.idComunicado = id;
    return r;
}

ResultadoExclusao excluir(FbConnection& conexao, int idComunicado)
{
    ResultadoExclusao r;
    Transaction tx(conexao);
    // Locked, so a send to the digital protocol cannot file it while it is being deleted.
    const QList<QVariantList> cab = conexao.rows(
        "select c.TIPO, coalesce(c.ID_PROT, 0), c.ORIGEM_COD_PROPRIEDADE, c.ORIGEM_COD_PROPRIETARIO, "
        "c.DESTINO_COD_PROPRIEDADE, c.DESTINO_COD_PROPRIETARIO from COMUNICADOS c where c.ID_COMUNICADO = :ID with lock",
        {{"ID", idComunicado}});
    // A missing header throws before anything is counted or changed.
    if (cab.isEmpty())
        throw DbError(QStringLiteral("O comunicado %1 não existe mais; talvez tenha sido excluído em outra tela.")
                          .arg(idComunicado));
    const QVariantList& h = cab.first();
    // `coalesce` turns a null protocol into 0, so only a real protocol link blocks the deletion.
    if (const int prot = h.value(1).toInt(); prot != 0)
        throw DbError(QStringLiteral("O comunicado %1 está vinculado ao protocolo %2 da certificadora: remova o "
                                     "vínculo antes de excluí-lo.")
                          .arg(idComunicado)
                          .arg(prot));
    const std::optional<Tipo> tipo = tipoDeTexto(h.value(0).toString());
    // An unreadable type is reported as a birth entry and skips the restore below, but the rows
    // are still deleted.
    r.tipo = tipo.value_or(Tipo::EntradaNascimento);
    r.animais = conexao
                    .scalar("select count(*) from COMUNICADOS_ANIMAIS where ID_COMUNICADO = :ID", {{"ID", idComunicado}})
                    .toInt();

    // Entries changed no animal row, so only exits have something to undo.
    if (tipo && ehSaida(*tipo)) {
        // The animal still shows this exit, and no later exit moved it on.
        QString aindaAssim = *tipo == Tipo::SaidaFrigorifico
                                 ? QStringLiteral("a.STATUS = 4")
                                 : QStringLiteral("a.COD_PROPRIEDADE = :DESTINO_PROPRIEDADE and "
                                                  "a.COD_PROPRIETARIO = :DESTINO_PROPRIETARIO");
        // An animal is restored only if no communication with a greater id lists it in an exit.
        aindaAssim += QStringLiteral(" and not exists (select 1 from COMUNICADOS_ANIMAIS x where x.NRO_SISBOV = "
                                     "a.NRO_SISBOV and x.ID_COMUNICADO + 0 > :ID and exists (select 1 from "
                                     "COMUNICADOS y where y.ID_COMUNICADO = x.ID_COMUNICADO and y.TIPO in %1))")
                          .arg(QLatin1String(kSaidas));
        QVariantMap p = parametrosTipos();
        p.insert("ID", idComunicado);
        if (*tipo == Tipo::SaidaProdutor) {
            p.insert("DESTINO_PROPRIEDADE", h.value(4));
            p.insert("DESTINO_PROPRIETARIO", h.value(5));
        }
        // These are the numbers whose animal no longer matches `aindaAssim`, so the merge below
        // leaves them unchanged.
        r.mantidos = ordenados(numerosDe(conexao.rows(
            "select ca.NRO_SISBOV from COMUNICADOS_ANIMAIS ca where ca.ID_COMUNICADO = :ID and exists (select 1 from "
            "ANIMAIS a where a.NRO_SISBOV = ca.NRO_SISBOV and not (" +
                aindaAssim + "))",
            p)));
        QString volta;
        if (*tipo == Tipo::SaidaFrigorifico) {
            // When no earlier status was kept, the animal returns to status 1.
            volta = QStringLiteral("a.STATUS = coalesce(c.STATUS_ANTERIOR, 1)");
        } else {
            // An exit saved before its animals' earlier farm was kept took them from the origin.
            volta = QStringLiteral("a.COD_PROPRIEDADE = coalesce(c.COD_PROPRIEDADE_ANTERIOR, :ORIGEM_PROPRIEDADE), "
                                   "a.COD_PROPRIETARIO = coalesce(c.COD_PROPRIETARIO_ANTERIOR, :ORIGEM_PROPRIETARIO)");
            p.insert("ORIGEM_PROPRIEDADE", h.value(2));
            p.insert("ORIGEM_PROPRIETARIO", h.value(3));
        }
        // Grouped by "NRO_SISBOV + 0": sorted from this communication's rows, not read in the number index's order.
        r.restaurados = int(conexao.execute(
            "merge into ANIMAIS a using (select NRO_SISBOV + 0 as NRO_SISBOV, max(STATUS_ANTERIOR) as STATUS_ANTERIOR, "
            "max(COD_PROPRIEDADE_ANTERIOR) as COD_PROPRIEDADE_ANTERIOR, max(COD_PROPRIETARIO_ANTERIOR) as "
            "COD_PROPRIETARIO_ANTERIOR from COMUNICADOS_ANIMAIS where ID_COMUNICADO = :ID group by 1) c "
            "on a.NRO_SISBOV = c.NRO_SISBOV when matched and " +
                aindaAssim + " then update set " + volta,
            p));
    }

    // Child tables are deleted first and the header last, all within the same transaction.
    for (const char* tabela : {"COMUNICADOS_GTAS", "COMUNICADOS_COLETAS", "COMUNICADOS_ANIMAIS", "COMUNICADOS"})
        conexao.execute(QStringLiteral("delete from %1 where ID_COMUNICADO = :ID").arg(QLatin1String(tabela)),
                        {{"ID", idComunicado}});
    tx.commit();
    return r;
}

} // namespace Movimentacao
