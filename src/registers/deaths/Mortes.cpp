#include "Mortes.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "widgets/Clock.h"
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>

namespace Mortes {

namespace {

// The management number where the stock left it empty comes from the number itself.
const QString kManejo = QStringLiteral("coalesce(a.MANEJO, substring(cast(a.NRO_SISBOV as varchar(20)) from 9 for 6))");

// How many refused numbers a message names before it says how many more there are.
constexpr int kListados = 30;

QString listar(const QStringList& linhas)
{
    QString t = QStringList(linhas.mid(0, kListados)).join("\r\n");
    if (linhas.size() > kListados)
        t += QStringLiteral("\r\n... e mais %1").arg(linhas.size() - kListados);
    return t;
}

QString dataTexto(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Only the header is read: a picture that claims a size no screen could hold is refused before anything
// is decoded.
constexpr int kLadoMaximo = 20000;
bool tamanhoAceitavel(QIODevice& d)
{
    QImageReader leitor(&d);
    const QSize tamanho = leitor.size();
    return leitor.canRead() && tamanho.isValid() && tamanho.width() <= kLadoMaximo && tamanho.height() <= kLadoMaximo;
}

QList<AnimalDisponivel> lerDisponiveis(FbConnection& c, const QString& sql, const QVariantMap& params)
{
    QList<AnimalDisponivel> out;
    for (const QVariantList& r : c.rows(sql, params)) {
        AnimalDisponivel a;
        a.numero = r.value(0).toLongLong();
        a.manejo = r.value(1).toString();
        a.raca = r.value(2).toString().trimmed();
        a.racaDescricao = r.value(3).toString();
        a.sexo = r.value(4).toString().trimmed().left(1).toUpper();
        a.nascimento = r.value(5).toDate();
        a.identificacao = r.value(6).toDate();
        out << a;
    }
    return out;
}

struct Cabecalho {
    int idProt = 0;
};

// The notice's header, locked until the transaction ends so a send from another computer waits for it.
Cabecalho lerCabecalho(FbConnection& c, int id)
{
    const QList<QVariantList> r =
        c.rows("select coalesce(m.ID_PROT, 0) from MORTES m where m.ID = :ID with lock", {{"ID", id}});
    if (r.isEmpty())
        throw DbError(QStringLiteral("A morte Nº %1 não existe mais: outra pessoa pode tê-la excluído.").arg(id));
    return {r.first().value(0).toInt()};
}

void recusarEnviada(int id, int prot, const QString& acao)
{
    throw DbError(QStringLiteral("A morte Nº %1 já foi enviada ao Protocolo Digital (protocolo %2) e não pode ser %3.\r\n\r\n"
                                 "Remova antes o vínculo com o protocolo.")
                      .arg(id)
                      .arg(prot)
                      .arg(acao));
}

void validar(FbConnection& c, const Notificacao& n)
{
    if (n.animais.isEmpty())
        throw DbError(QStringLiteral("Não há animais para gravar na morte."));
    if (!n.data.isValid())
        throw DbError(QStringLiteral("Informe a data do comunicado de morte."));
    if (n.destino.size() > kTamanhoDestino)
        throw DbError(QStringLiteral("O destino dos animais tem mais de %1 letras.").arg(kTamanhoDestino));
    const int pares = c.scalar("select count(*) from PROPRIETARIOS pt, PROPRIEDADES pr "
                               "where pt.COD_PROPRIETARIO = :P and pr.COD_PROPRIEDADE = :F",
                               {{"P", n.codProprietario}, {"F", n.codPropriedade}})
                          .toInt();
    if (pares == 0)
        throw DbError(QStringLiteral("O produtor ou a propriedade da morte não existe mais."));

    QSet<qint64> vistos;
    QStringList erros;
    for (const AnimalMorto& a : n.animais) {
        const QString nome = semBrinco(a.numero) ? QStringLiteral("Animal sem brinco %1").arg(a.numero)
                                                 : QString::number(a.numero);
        if (a.numero <= 0)
            erros << QStringLiteral("%1: número inválido").arg(a.numero);
        else if (vistos.contains(a.numero))
            erros << nome + QStringLiteral(": repetido na lista");
        vistos.insert(a.numero);
        if (!a.dataMorte.isValid() || a.tipo.trimmed().isEmpty() || a.causa.trimmed().isEmpty())
            erros << nome + QStringLiteral(": sem data, tipo ou causa da morte");
        else if (a.dataMorte > Clock::today())
            erros << nome + QStringLiteral(": data da morte (%1) posterior a hoje").arg(dataTexto(a.dataMorte));
        if (a.tipo.size() > kTamanhoTipo)
            erros << nome + QStringLiteral(": tipo com mais de %1 letras").arg(kTamanhoTipo);
        if (a.causa.size() > kTamanhoCausa)
            erros << nome + QStringLiteral(": causa com mais de %1 letras").arg(kTamanhoCausa);
        if (semBrinco(a.numero)) {
            if (!a.sexo.isEmpty() && a.sexo != "M" && a.sexo != "F")
                erros << nome + QStringLiteral(": sexo deve ser M ou F");
            bool ok = true;
            const int idade = a.idade.isNull() ? 0 : a.idade.toInt(&ok);
            if (!ok || idade < 0 || idade > 999)
                erros << nome + QStringLiteral(": idade inválida");
        }
    }
    if (!erros.isEmpty())
        throw DbError(QStringLiteral("A morte não foi gravada:\r\n\r\n") + listar(erros));
}

} // namespace

QString manejoDe(qint64 numero) { return QString::number(numero).mid(8, 6); }

QString sqlDisponiveis()
{
    return QStringLiteral("select a.NRO_SISBOV, ") + kManejo +
           QStringLiteral(" as MANEJO, a.RACA, lr.DESCRICAO as RACA_DESCRICAO, a.SEXO, a.DATA_NASC, a.DATA_IDENTIFICACAO,\n"
                          "       a.REGISTRO,\n"
                          "       case a.ID_TIPO_ENTRADA when 1 then 'NASCIMENTO' when 2 then 'COMPRA' end as TIPO_ENTRADA\n"
                          "from ANIMAIS a\n"
                          "join LISTA_RACA lr on lr.CODIGO = a.RACA\n"
                          "where a.COD_PROPRIETARIO = :COD_PROPRIETARIO and a.COD_PROPRIEDADE = :COD_PROPRIEDADE and "
                          "a.STATUS = 1\n");
}

QList<AnimalDisponivel> disponiveisDaFaixa(FbConnection& c, int codProprietario, int codPropriedade, qint64 inicio,
                                           qint64 fim)
{
    if (fim < inicio)
        std::swap(inicio, fim);
    return lerDisponiveis(c,
                          sqlDisponiveis() + "  and a.NRO_SISBOV between :INICIO and :FIM\norder by a.NRO_SISBOV",
                          {{"COD_PROPRIETARIO", codProprietario},
                           {"COD_PROPRIEDADE", codPropriedade},
                           {"INICIO", qlonglong(inicio)},
                           {"FIM", qlonglong(fim)}});
}

QList<AnimalDisponivel> disponiveisDoManejo(FbConnection& c, int codProprietario, int codPropriedade,
                                            const QString& manejoInicial, const QString& manejoFinal)
{
    QString ini = manejoInicial, fim = manejoFinal;
    if (fim < ini)
        std::swap(ini, fim);
    return lerDisponiveis(c, sqlDisponiveis() + "  and " + kManejo + " between :INICIO and :FIM\norder by a.NRO_SISBOV",
                          {{"COD_PROPRIETARIO", codProprietario},
                           {"COD_PROPRIEDADE", codPropriedade},
                           {"INICIO", ini},
                           {"FIM", fim}});
}

QStringList conferirDatas(FbConnection& c, int codProprietario, int codPropriedade, qint64 numero,
                          const QDate& dataMorte)
{
    auto st = c.cachedStatement(
        "select a.DATA_NASC, a.DATA_INCLUSAO, a.DATA_IDENTIFICACAO,\n"
        "  (select max(al.DATA) from ALTERACOES_ANIMAIS aa join ALTERACOES al on al.ID_ALTERACAO = aa.ID_ALTERACAO\n"
        "   where aa.NRO_SISBOV = a.NRO_SISBOV),\n"
        "  (select max(co.DESTINO_DATA_CHEGADA) from COMUNICADOS_ANIMAIS ca\n"
        "   join COMUNICADOS co on co.ID_COMUNICADO = ca.ID_COMUNICADO\n"
        "   where ca.NRO_SISBOV = a.NRO_SISBOV and co.DESTINO_COD_PROPRIEDADE = a.COD_PROPRIEDADE and\n"
        "         co.DESTINO_COD_PROPRIETARIO = a.COD_PROPRIETARIO)\n"
        "from ANIMAIS a\n"
        "where a.NRO_SISBOV = :NRO_SISBOV and a.COD_PROPRIETARIO = :COD_PROPRIETARIO and "
        "a.COD_PROPRIEDADE = :COD_PROPRIEDADE");
    st->clearParams();
    st->setParams({{"NRO_SISBOV", qlonglong(numero)},
                   {"COD_PROPRIETARIO", codProprietario},
                   {"COD_PROPRIEDADE", codPropriedade}});
    QVariantList linha;
    const qint64 lidas = st->query([&linha](QVariantList& r) {
        linha = r;
        return false;
    });
    if (lidas == 0)
        return {QStringLiteral("Animal não encontrado para este produtor e propriedade!")};
    // A death not yet come would show in the animal's history as if it had happened.
    QStringList out;
    const QDate hoje = Clock::today();
    if (dataMorte > hoje)
        out << QStringLiteral("Data da Morte Maior que a Data de Hoje: ") + dataTexto(hoje);
    static const char* const textos[] = {"Data da Morte Menor que a Data de Nascimento: ",
                                         "Data da Morte Menor que a Data de Inclusão: ",
                                         "Data da Morte Menor que a Data de Identificação: ",
                                         "Data da Morte Menor que a Data de Alteração: ",
                                         "Data da Morte Menor que a Data de Entrada: "};
    for (int i = 0; i < 5; ++i) {
        const QDate d = linha.value(i).toDate();
        if (d.isValid() && d >= dataMorte)
            out << QString::fromUtf8(textos[i]) + dataTexto(d);
    }
    return out;
}

int idProt(FbConnection& c, int idMorte)
{
    const QList<QVariantList> r =
        c.rows("select coalesce(m.ID_PROT, 0) from MORTES m where m.ID = :ID", {{"ID", idMorte}});
    if (r.isEmpty())
        throw DbError(QStringLiteral("A morte Nº %1 não existe mais: outra pessoa pode tê-la excluído.").arg(idMorte));
    return r.first().value(0).toInt();
}

int gravar(FbConnection& c, const Notificacao& n, const Progresso& progresso)
{
    validar(c, n);
    Transaction tx(c);
    int id = n.id;
    // The rows the notice had: a row that stays is updated in place, so its photo stays with it.
    QHash<qint64, int> antigas;   // number -> MORTES_ANIMAIS.ID
    if (id != 0) {
        const Cabecalho cab = lerCabecalho(c, id);
        if (cab.idProt != 0)
            recusarEnviada(id, cab.idProt, QStringLiteral("alterada"));
        for (const QVariantList& r :
             c.rows("select ma.NRO_SISBOV, ma.ID from MORTES_ANIMAIS ma where ma.ID_MORTE = :ID", {{"ID", id}}))
            antigas.insert(r.value(0).toLongLong(), r.value(1).toInt());
        c.execute("update MORTES set COD_PROPRIEDADE = :F, COD_PROPRIETARIO = :P, DATA = :DATA, DESTINO = :DESTINO "
                  "where ID = :ID",
                  {{"F", n.codPropriedade}, {"P", n.codProprietario}, {"DATA", n.data}, {"DESTINO", n.destino},
                   {"ID", id}});
    } else {
        id = c.scalar("insert into MORTES (COD_PROPRIEDADE, COD_PROPRIETARIO, DATA, DESTINO) "
                      "values (:F, :P, :DATA, :DESTINO) returning ID",
                      {{"F", n.codPropriedade}, {"P", n.codProprietario}, {"DATA", n.data}, {"DESTINO", n.destino}})
                 .toInt();
    }

    // Animals taken out of the notice come back to life, unless another notice holds them dead.
    QSet<qint64> novos;
    for (const AnimalMorto& a : n.animais)
        novos.insert(a.numero);
    auto apagarLinha = c.cachedStatement("delete from MORTES_ANIMAIS where ID = :ID");
    auto reviver = c.cachedStatement(
        "update ANIMAIS a set a.STATUS = 1 where a.NRO_SISBOV = :NRO_SISBOV and a.STATUS = 3 and "
        "not exists (select 1 from MORTES_ANIMAIS ma where ma.NRO_SISBOV = :NRO_SISBOV)");
    for (auto it = antigas.constBegin(); it != antigas.constEnd(); ++it) {
        if (novos.contains(it.key()))
            continue;
        apagarLinha->clearParams();
        apagarLinha->setParam("ID", it.value());
        apagarLinha->execute();
        if (!semBrinco(it.key())) {
            reviver->clearParams();
            reviver->setParam("NRO_SISBOV", qlonglong(it.key()));
            reviver->execute();
        }
    }

    auto matar = c.cachedStatement(
        "update ANIMAIS a set a.STATUS = 3 where a.NRO_SISBOV = :NRO_SISBOV and a.COD_PROPRIETARIO = :P and "
        "a.COD_PROPRIEDADE = :F and (a.STATUS = 1 or a.STATUS = :JA_NESTA)");
    auto emOutra = c.cachedStatement(
        "select first 1 ma.ID_MORTE from MORTES_ANIMAIS ma where ma.NRO_SISBOV = :NRO_SISBOV and ma.ID_MORTE <> :ID");
    auto inserir = c.cachedStatement(
        "insert into MORTES_ANIMAIS (ID_MORTE, NRO_SISBOV, MANEJO, TIPO, CAUSA, SEXO, IDADE, DATA_MORTE) "
        "values (:ID_MORTE, :NRO_SISBOV, :MANEJO, :TIPO, :CAUSA, :SEXO, :IDADE, :DATA_MORTE)");
    auto atualizar = c.cachedStatement(
        "update MORTES_ANIMAIS set MANEJO = :MANEJO, TIPO = :TIPO, CAUSA = :CAUSA, SEXO = :SEXO, IDADE = :IDADE, "
        "DATA_MORTE = :DATA_MORTE where ID = :ID");

    QStringList recusados;
    int i = 0;
    for (const AnimalMorto& a : n.animais) {
        const bool tagged = !semBrinco(a.numero);
        const bool mesma = antigas.contains(a.numero);
        if (tagged) {
            const QString numero = QString::number(a.numero);
            emOutra->clearParams();
            emOutra->setParams({{"NRO_SISBOV", qlonglong(a.numero)}, {"ID", id}});
            QVariant outra;
            emOutra->query([&outra](QVariantList& r) {
                outra = r.value(0);
                return false;
            });
            if (outra.isValid()) {
                recusados << numero + QStringLiteral(": já está na morte Nº ") + outra.toString();
            } else {
                const QStringList datas = conferirDatas(c, n.codProprietario, n.codPropriedade, a.numero, a.dataMorte);
                if (!datas.isEmpty()) {
                    recusados << numero + ": " + datas.join("; ");
                } else {
                    matar->clearParams();
                    matar->setParams({{"NRO_SISBOV", qlonglong(a.numero)},
                                      {"P", n.codProprietario},
                                      {"F", n.codPropriedade},
                                      {"JA_NESTA", mesma ? 3 : 1}});
                    if (matar->execute() == 0)
                        recusados << numero + QStringLiteral(": não está mais vivo neste produtor e propriedade");
                }
            }
        }
        // Once a number is refused nothing will be kept; the rest is only checked, to name them all.
        if (recusados.isEmpty()) {
            const QVariantMap valores{{"MANEJO", tagged ? QVariant(manejoDe(a.numero)) : QVariant()},
                                      {"TIPO", a.tipo.trimmed()},
                                      {"CAUSA", a.causa.trimmed()},
                                      {"SEXO", tagged || a.sexo.isEmpty() ? QVariant() : QVariant(a.sexo)},
                                      {"IDADE", tagged ? QVariant() : a.idade},
                                      {"DATA_MORTE", a.dataMorte}};
            auto& st = mesma ? atualizar : inserir;
            st->clearParams();
            st->setParams(valores);
            if (mesma)
                st->setParam("ID", antigas.value(a.numero));
            else
                st->setParams({{"ID_MORTE", id}, {"NRO_SISBOV", qlonglong(a.numero)}});
            st->execute();
        }
        if (progresso)
            progresso(int(n.animais.size()), ++i);
    }
    if (!recusados.isEmpty())
        throw DbError(QStringLiteral("A morte não foi gravada: os animais abaixo não podem ser dados como mortos.\r\n\r\n") +
                      listar(recusados));
    tx.commit();
    return id;
}

ResultadoExclusao excluir(FbConnection& c, int idMorte)
{
    Transaction tx(c);
    const Cabecalho cab = lerCabecalho(c, idMorte);
    if (cab.idProt != 0)
        recusarEnviada(idMorte, cab.idProt, QStringLiteral("excluída"));
    ResultadoExclusao r;
    QList<qint64> numeros;
    for (const QVariantList& l :
         c.rows("select ma.NRO_SISBOV from MORTES_ANIMAIS ma where ma.ID_MORTE = :ID", {{"ID", idMorte}})) {
        ++r.linhas;
        if (!semBrinco(l.value(0).toLongLong()))
            numeros << l.value(0).toLongLong();
    }
    r.comBrinco = int(numeros.size());
    c.execute("delete from MORTES_ANIMAIS where ID_MORTE = :ID", {{"ID", idMorte}});
    auto reviver = c.cachedStatement(
        "update ANIMAIS a set a.STATUS = 1 where a.NRO_SISBOV = :NRO_SISBOV and a.STATUS = 3 and "
        "not exists (select 1 from MORTES_ANIMAIS ma where ma.NRO_SISBOV = :NRO_SISBOV)");
    for (qint64 n : numeros) {
        reviver->clearParams();
        reviver->setParam("NRO_SISBOV", qlonglong(n));
        r.reativados += int(reviver->execute());
    }
    c.execute("delete from MORTES where ID = :ID", {{"ID", idMorte}});
    tx.commit();
    return r;
}

void gravarFoto(FbConnection& c, int idMorteAnimal, const QByteArray& foto)
{
    if (foto.size() > kMaximoFoto)
        throw DbError(QStringLiteral("A foto tem mais de %1 MB e não foi gravada.").arg(kMaximoFoto / (1024 * 1024)));
    Transaction tx(c);
    const qint64 n = c.execute("update MORTES_ANIMAIS set FOTO_BRINCO = :FOTO where ID = :ID",
                               {{"FOTO", foto.isEmpty() ? QVariant() : QVariant(foto)}, {"ID", idMorteAnimal}});
    if (n == 0)
        throw DbError(QStringLiteral("O animal desta morte não existe mais: a foto não foi gravada."));
    tx.commit();
}

void apagarFoto(FbConnection& c, int idMorteAnimal) { gravarFoto(c, idMorteAnimal, {}); }

ArquivoFoto lerArquivoFoto(const QString& caminho)
{
    ArquivoFoto r;
    const QFileInfo info(caminho);
    if (!info.isFile()) {
        r.erro = QStringLiteral("Arquivo não encontrado: ") + caminho;
        return r;
    }
    if (info.size() > kMaximoFoto) {
        r.erro = QStringLiteral("A foto tem mais de %1 MB e não foi gravada.").arg(kMaximoFoto / (1024 * 1024));
        return r;
    }
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        r.erro = QStringLiteral("Não foi possível ler o arquivo: ") + f.errorString();
        return r;
    }
    r.bytes = f.read(kMaximoFoto + 1);
    if (r.bytes.size() > kMaximoFoto) {
        r.bytes.clear();
        r.erro = QStringLiteral("A foto tem mais de %1 MB e não foi gravada.").arg(kMaximoFoto / (1024 * 1024));
        return r;
    }
    QBuffer b(&r.bytes);
    b.open(QIODevice::ReadOnly);
    if (!tamanhoAceitavel(b)) {
        r.bytes.clear();
        r.erro = QStringLiteral("O arquivo não é uma imagem que o programa consiga mostrar.");
        return r;
    }
    r.ok = true;
    return r;
}

QImage imagemDaFoto(const QByteArray& foto)
{
    if (foto.isEmpty() || foto.size() > kMaximoFoto)
        return {};
    QByteArray copia = foto;
    QBuffer b(&copia);
    b.open(QIODevice::ReadOnly);
    if (!tamanhoAceitavel(b))
        return {};
    b.seek(0);
    QImageReader leitor(&b);
    return leitor.read();
}

} // namespace Mortes
